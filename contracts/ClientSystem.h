#pragma once

#include "ForwardDeclarations.h"
#include "SplitTicket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kavro {

// One connection of a program to an event. Raises its events on the window
// thread, one at a time: Initialized after Init, then for every Connect
// Connecting followed by Connected or ConnectFailed; Disconnected after
// Disconnect or a lost connection.
//
// While connected, the event may be out of reach for a while (a server
// stopped, a network cable pulled): the client stays connected, keeps the
// event in memory, refuses changes, and raises OnlineChanged(false); once the
// event answers again it catches up on everything it missed and raises
// OnlineChanged(true).
//
// A Connect while connected opens the other event first and keeps the
// working one meanwhile: once the other is open, Disconnected, Connecting and
// Connected follow; when it cannot be opened, the working event stays
// connected and only the message (MessageChanged) says why.
class ClientSystem : public QObject {
    Q_OBJECT
public:
    static constexpr int kStateDisconnected = 0;
    static constexpr int kStateConnecting = 1;
    static constexpr int kStateConnected = 2;

    // Connect option: on success the event becomes the identity's default
    // event and heads its list of recent events.
    static constexpr int kConnectRemember = 1;

    using QObject::QObject;
    ~ClientSystem() override = default;

    // ownerForm: the program's main window; identity: the client identity
    // ("RelayEntry", "CardpairFoot", "CardpairScore"). The library's further
    // start-up arguments are all left at zero or empty by the programs.
    virtual void Init(QWidget* ownerForm, const QString& identity, bool standardMode) = 0;
    // server: the event to open; "" = the event of the last connection, else
    // the one configured for this identity. option: 0 or kConnectRemember.
    virtual void Connect(const QString& server, int option = 0) = 0;
    virtual void Disconnect() = 0;
    virtual int State() const = 0;
    // False while changes are queued but not committed.
    virtual bool CanTerminate() const = 0;
    virtual void PrepareTerminate() = 0;
    // Prepares a list for the print dialog (mode, scope, list name, option, style).
    virtual void OutputList(const QString& mode, const QString& scope, const QString& listName,
                            const QString& option, const QString& style) = 0;
    virtual QWidget* OwnerForm() const = 0;
    virtual kavro::ConfigData* ConfigData() = 0;
    virtual kavro::OperationLog* OperationLog() = 0;
    virtual kavro::EventSystem* EventSystem() = 0;
    virtual kavro::ExtraDataSystem* ExtraDataSystem() = 0;
    virtual kavro::LocalData* LocalData() = 0;
    virtual kavro::CardReaderSystem* CardReaderSystem() = 0;

    // The client identity given to Init.
    virtual QString Identity() const = 0;
    // The latest message for the official (why a connection failed, ...).
    virtual QString LastMessage() const = 0;
    // Connected and the event in reach.
    virtual bool IsOnline() const { return State() == kStateConnected; }
    // Disconnected after a Connect whose server could not be reached, and
    // trying again by itself: once the event opens, Connecting and Connected
    // follow without another Connect. Connect and Disconnect end it.
    virtual bool IsRetrying() const { return false; }
    // The events this identity connected to lately, newest first.
    virtual QStringList RecentEvents() const { return {}; }
    // The list the last OutputList prepared, or nullptr for a library that
    // prepares none (the controls then read the start list from the event).
    virtual const kavro::StartList* PreparedList() const { return nullptr; }
    // The result list the last OutputList with the list name "result-list"
    // prepared, or nullptr while none is prepared. Preparing it reads the
    // event's readouts away from the window thread: ListPrepared tells when
    // it is ready.
    virtual const kavro::ResultList* PreparedResultList() const { return nullptr; }
    // Prepares the split ticket of the latest readout of a card, reading the
    // event away from the window thread. Every call is answered by one
    // SplitTicketPrepared in a later turn of the event loop. A library
    // without tickets answers each call with none.
    virtual void PrepareSplitTicket(int cardNumber);
    // Counts the runners still out (with a card, started and no readout yet,
    // while the race runs) as the event's result list has them, reading the
    // event away from the window thread. Every call is answered by one
    // StillOutCounted in a later turn of the event loop: the count, or -1
    // when it could not be counted (not connected, the event out of reach,
    // a library without result lists).
    virtual void CountStillOut();

signals:
    void Initialized();
    void Connecting();
    void Connected();
    void ConnectFailed();
    void Disconnected();
    // A new message for the message label.
    void MessageChanged(const QString& message);
    // The event went out of reach, or came back (see above).
    void OnlineChanged(bool online);
    // OutputList has prepared a list.
    void ListPrepared();
    // The answer to PrepareSplitTicket: the ticket, or none with the reason.
    void SplitTicketPrepared(int cardNumber, const std::optional<kavro::SplitTicket>& ticket,
                             const QString& reason);
    // The answer to CountStillOut.
    void StillOutCounted(int count);
};

inline void ClientSystem::PrepareSplitTicket(int cardNumber) {
    QMetaObject::invokeMethod(
        this,
        [this, cardNumber] {
            emit SplitTicketPrepared(cardNumber, std::nullopt,
                                     QStringLiteral("this client library makes no split tickets"));
        },
        Qt::QueuedConnection);
}

inline void ClientSystem::CountStillOut() {
    QMetaObject::invokeMethod(
        this, [this] { emit StillOutCounted(-1); }, Qt::QueuedConnection);
}

} // namespace kavro
