#pragma once

#include "ClientSystem.h"
#include "ResultList.h"
#include "StartList.h"
#include "impl/CardContext.h"
#include "impl/CardDataImpl.h"
#include "impl/ClientCommits.h"
#include "impl/ClientConnection.h"
#include "impl/ClientOutput.h"
#include "impl/ClientSession.h"
#include "impl/ConfigDataImpl.h"
#include "impl/EventSystemImpl.h"
#include "impl/ExtraDataSystemImpl.h"
#include "impl/FootCardChannel.h"
#include "impl/OperationLogImpl.h"
#include "sync/EventLink.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kavro::client {

// A program's connection to one event: an event file or a server database.
//
// Every event is raised from the event loop, never inside the call that
// caused it. Init raises Initialized. Connect raises Connecting and opens the
// event (the given location, else the event of the last connection, else the
// event set for the client identity, else the environment variable
// KAVRO_EVENT) on a store thread. Once it is loaded the client raises, in one
// go: Connected (the event is complete in memory by then), FinishInitData,
// GotExtraChangesData for every stored record of each registered data class
// in stored order (IsInitData true), and FinishRefreshEvent. A failure raises
// ConnectFailed with the reason in LastMessage/MessageChanged.
//
// While connected, whatever another client commits arrives within about a
// second (an event file is asked four times a second, a server sends a change
// notice): changed runners and teams update the objects in place, new records
// are raised with IsInitData false, and each batch ends with
// FinishRefreshEvent. This client's own commits come back the same way.
// When the attached files change, the event is reloaded: FinishInitData, all
// records again, FinishRefreshEvent.
//
// An event that cannot be reached for a while (OnlineChanged(false)) keeps
// the client connected: changes are refused with the reason, and once the
// event answers again everything missed arrives as one batch. An event file
// that was removed ends the connection. Disconnect (and CloseOnError) raises
// Disconnected.
//
// A Connect whose server cannot be reached (down, not yet up after a power
// cut, refusing the login) ends in ConnectFailed as any failure does, and
// then the client tries again by itself every kRetryMs, as it does after a
// lost connection (IsRetrying): once the event opens it raises Connecting
// and Connected. Connect and Disconnect end the retrying; an event chosen
// with kConnectRemember and a client that only reads are never retried.
//
// A Connect while connected opens the new event beside the working one,
// which stays connected meanwhile; only once the new event is open does the
// client switch: Disconnected, Connecting, Connected. When the new event
// cannot be opened the working one stays connected and the message says
// why. A chosen event (kConnectRemember) becomes the identity's default, the
// head of its recent events and the event of Connect("") only once it is
// open.
//
// Every failed, lost and restored connection is one line of the logging
// category kavro.connection (the message of the window, after the client
// identity).
//
// The parts: ClientConnection runs the connection life cycle (which event,
// the links, retrying, switching) and tells this class through
// ConnectionListener; ClientCommits writes the commits; ClientOutput makes
// the lists and output. This class holds what was read of the event, hands
// it to the objects of the contract and raises what the program hears.
class ClientSystemImpl final : public ClientSystem,
                               private ClientSession,
                               private CardContext,
                               private ConnectionListener {
    Q_OBJECT
public:
    static constexpr int kRecentEvents = ClientConnection::kRecentEvents;
    // The pace of retrying, the same as after a lost connection.
    static constexpr int kRetryMs = ClientConnection::kRetryMs;

    explicit ClientSystemImpl(QObject* parent = nullptr);
    ~ClientSystemImpl() override;

    void Init(QWidget* ownerForm, const QString& identity, bool standardMode) override;
    void Connect(const QString& server, int option = 0) override;
    void Disconnect() override;
    int State() const override { return connection_.State(); }
    bool CanTerminate() const override;
    void PrepareTerminate() override;
    void OutputList(const QString& mode, const QString& scope, const QString& listName,
                    const QString& option, const QString& style) override {
        output_.OutputList(mode, scope, listName, option, style);
    }
    QWidget* OwnerForm() const override { return owner_; }
    kavro::ConfigData* ConfigData() override { return &config_; }
    kavro::OperationLog* OperationLog() override { return &log_; }
    kavro::EventSystem* EventSystem() override { return &events_; }
    kavro::ExtraDataSystem* ExtraDataSystem() override { return &extra_; }
    kavro::LocalData* LocalData() override { return &localData_; }
    kavro::CardReaderSystem* CardReaderSystem() override { return &cardReaders_; }
    QString Identity() const override { return identity_; }
    QString LastMessage() const override { return message_; }
    bool IsOnline() const override { return connection_.IsOnline(); }
    bool IsRetrying() const override { return connection_.IsRetrying(); }
    QStringList RecentEvents() const override { return connection_.RecentEvents(); }

    const StartList* PreparedList() const override { return &output_.PreparedList(); }
    // The result list is read and made on the writer's thread; ListPrepared
    // follows in a later turn of the event loop. While it is being made, and
    // when it could not be made (the reason is the message), there is none.
    // A list asked for again before the first came replaces it: one
    // ListPrepared, for the last.
    const ResultList* PreparedResultList() const override { return output_.PreparedResultList(); }
    // Read and made on the writer's thread, after every change the client
    // sent before (a readout just stored counts).
    void PrepareSplitTicket(int cardNumber) override { output_.PrepareSplitTicket(cardNumber); }
    void CountStillOut() override { output_.CountStillOut(); }
    // The event of the current connection ("" while disconnected).
    QString EventLocation() const { return connection_.Location(); }
    // Connects to events read-only from the next Connect on: the event is
    // read as it is (never migrated), nothing can be written to it, and the
    // identity's settings (recent events) stay as they are. For tools that
    // only inspect an event.
    void SetReadOnly(bool readOnly) { connection_.SetReadOnly(readOnly); }
    // The card side, for the score system of the same library.
    CardContext& CardAccess() { return *this; }

private:
    // ClientSession
    bool IsConnected() const override { return connection_.IsConnected(); }
    void FilesChanged() override;
    QString Terminal() const override;
    QWidget* Owner() const override { return owner_; }
    bool CommitToStore(const QList<StoreChange>& changes, QString* error) override {
        return commits_.Commit(changes, Terminal(), error);
    }
    QList<LogRow> TakeLogLines() override { return log_.TakePending(); }
    bool AppendLogToStore(const QList<LogRow>& lines, QList<LogRow>* stored,
                          QString* error) override {
        return commits_.AppendLog(lines, stored, error);
    }
    void Report(const QString& message) override { SetMessage(message); }
    void DisconnectAfterError() override;

    // CardContext
    EventLink& CardLink() override { return connection_.Link(); }
    QString CardTerminal() const override { return Terminal(); }
    const EventMirror& CardMirror() const override;
    const ScoreSide* CardScoreSide() const override;
    QList<CardItemPtr> CardItems() const override { return events_.CardItems(); }
    void CardReport(const QString& message) override { SetMessage(message); }

    // ConnectionListener
    QString ConnectionTerminal() const override { return Terminal(); }
    QList<FileRequest> ConnectionFiles() const override { return RegisteredFiles(); }
    QStringList TakeFirstLoad(const EventUpdate& update) override;
    QString LoadedEventName() override;
    void DeliverFirstRecords(const QList<ExtraRecordRow>& records,
                             const QStringList& lines) override {
        DeliverInitialData(records, lines);
    }
    void TakeUpdate(const EventUpdate& update) override;
    void ConnectionClosing() override { log_.Flush(); }
    void ConnectionClosed() override;
    void LinkReplaced() override { output_.LinkReplaced(); }
    void ConnectionMessage(const QString& message) override { SetMessage(message); }
    QString LastConnectionMessage() const override { return message_; }
    void RaiseConnecting() override { emit Connecting(); }
    void RaiseConnected() override { emit Connected(); }
    void RaiseConnectFailed() override { emit ConnectFailed(); }
    void RaiseDisconnected() override { emit Disconnected(); }
    void RaiseOnlineChanged(bool online) override { emit OnlineChanged(online); }

    QList<FileRequest> RegisteredFiles() const;
    void ApplyUpdate(const EventUpdate& update, bool initial);
    // Raises FinishInitData, the records (IsInitData true) and FinishRefreshEvent.
    void DeliverInitialData(const QList<ExtraRecordRow>& records, const QStringList& lines);
    void DeliverRecords(const QList<ExtraRecordRow>& records);
    void SetMessage(const QString& message);
    bool StillCurrent(quint64 generation) const { return connection_.StillCurrent(generation); }

    QPointer<QWidget> owner_;
    QString identity_;
    QString terminal_;
    QString message_;
    // The connection life cycle, and the links to the event.
    ClientConnection connection_;

    ConfigDataImpl config_;
    OperationLogImpl log_;
    EventSystemImpl events_;
    ExtraDataSystemImpl extra_;
    LocalDataImpl localData_;
    CardReaderSystemImpl cardReaders_;
    // The commit path, and the lists and output made of the event.
    ClientCommits commits_;
    ClientOutput output_;
    std::optional<ScoreSide> scoreSide_;
};

} // namespace kavro::client
