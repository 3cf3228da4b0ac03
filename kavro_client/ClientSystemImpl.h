#pragma once

#include "CardContext.h"
#include "CardDataImpl.h"
#include "CardStore.h"
#include "ClientSession.h"
#include "ClientSystem.h"
#include "ConfigDataImpl.h"
#include "EventSystemImpl.h"
#include "ExtraDataSystemImpl.h"
#include "FootCardChannel.h"
#include "OperationLogImpl.h"
#include "StartList.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace kavro::client {

class EventStore;

// A program's connection to one event file.
//
// Every event is raised from the event loop, never inside the call that
// caused it. Init raises Initialized. Connect raises Connecting, opens the
// event (the given path, else the event set for the client identity, else the
// environment variable KAVRO_EVENT), loads it into memory and then raises, in
// one go: Connected (the event is complete in memory by then), FinishInitData,
// GotExtraChangesData for every stored record of each registered data class
// in stored order (IsInitData true), and FinishRefreshEvent. A failure raises
// ConnectFailed with the reason in LastMessage/MessageChanged.
//
// While connected, a timer asks the event four times a second whether another
// client has committed (PRAGMA data_version, no busy loop) and reads only what
// is new: changed runners and teams update the objects in place, new records
// are raised with IsInitData false, and each batch ends with
// FinishRefreshEvent. This client's own commits come back the same way right
// after the commit. When the attached files change, the event is reloaded:
// FinishInitData, all records again, FinishRefreshEvent.
//
// Disconnect (and CloseOnError, and a lost event file) raises Disconnected.
class ClientSystemImpl final : public ClientSystem, private ClientSession, private CardContext {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 250;

    explicit ClientSystemImpl(QObject* parent = nullptr);
    ~ClientSystemImpl() override;

    void Init(QWidget* ownerForm, const QString& identity, bool standardMode) override;
    void Connect(const QString& server, int option = 0) override;
    void Disconnect() override;
    int State() const override { return state_; }
    bool CanTerminate() const override;
    void PrepareTerminate() override;
    void OutputList(const QString& mode, const QString& scope, const QString& listName,
                    const QString& option, const QString& style) override;
    QWidget* OwnerForm() const override { return owner_; }
    kavro::ConfigData* ConfigData() override { return &config_; }
    kavro::OperationLog* OperationLog() override { return &log_; }
    kavro::EventSystem* EventSystem() override { return &events_; }
    kavro::ExtraDataSystem* ExtraDataSystem() override { return &extra_; }
    kavro::LocalData* LocalData() override { return &localData_; }
    kavro::CardReaderSystem* CardReaderSystem() override { return &cardReaders_; }
    QString Identity() const override { return identity_; }
    QString LastMessage() const override { return message_; }

    // The list the last OutputList prepared (for the print dialog).
    const StartList& PreparedList() const { return preparedList_; }
    // The event file of the current connection ("" while disconnected).
    QString EventLocation() const { return location_; }
    // The card data of the connected event; nullptr while disconnected.
    CardStore* Cards() override { return IsConnected() ? cardStore_.get() : nullptr; }

signals:
    // OutputList has prepared a list.
    void ListPrepared();

private:
    struct PendingRecord {
        QString className;
        QString lineData;
    };

    // ClientSession
    bool IsConnected() const override { return state_ == kStateConnected; }
    EventStore* Store() override { return IsConnected() ? store_.get() : nullptr; }
    QString Terminal() const override;
    QWidget* Owner() const override { return owner_; }
    bool CommitToStore(const QList<StoreChange>& changes, QString* error) override;
    bool AppendLogToStore(const QList<LogRow>& lines, QString* error) override;
    void Report(const QString& message) override { SetMessage(message); }
    void DisconnectAfterError() override;

    // CardContext
    QString CardTerminal() const override { return Terminal(); }
    const EventMirror& CardMirror() const override;
    void CardReport(const QString& message) override { SetMessage(message); }
    bool OpenCards(QString* error);
    void RefreshCards();

    QString ResolveEvent(const QString& server, QString* error) const;
    void OpenConnection(quint64 attempt, const QString& server);
    void FailConnection(const QString& reason);
    bool ReadNewChanges(QString* error);
    void ApplyChangeSet(const ChangeSet& changes, bool queueRecords);
    // Raises FinishInitData, the records (IsInitData true) and FinishRefreshEvent.
    void DeliverInitialData(const QList<ExtraRecordRow>& records);
    void ScheduleDelivery();
    void DeliverPending();
    void Reload();
    void Poll();
    void CloseConnection();
    void EndConnection(const QString& message);
    void PostDisconnected();
    void SetMessage(const QString& message);
    bool StillCurrent(quint64 generation) const { return generation == generation_; }

    QPointer<QWidget> owner_;
    QString identity_;
    QString terminal_;
    int state_ = kStateDisconnected;
    quint64 generation_ = 0; // changes with every connect and disconnect
    QString message_;
    QString location_;

    std::unique_ptr<EventStore> store_;
    std::unique_ptr<CardStore> cardStore_;
    StoreMarks marks_;
    QList<PendingRecord> pending_;
    bool refreshDue_ = false;
    bool reloadDue_ = false;
    QTimer pollTimer_;

    ConfigDataImpl config_;
    OperationLogImpl log_;
    EventSystemImpl events_;
    ExtraDataSystemImpl extra_;
    LocalDataImpl localData_;
    CardReaderSystemImpl cardReaders_;
    StartList preparedList_;
};

} // namespace kavro::client
