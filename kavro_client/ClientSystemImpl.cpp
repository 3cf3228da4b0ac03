#include "ClientSystemImpl.h"

#include "ClientSettings.h"
#include "EventStore.h"
#include "LineData.h"
#include "ScoreSystemImpl.h"

#include <QFileInfo>

#include <utility>

namespace kavro::client {

namespace {

const QString kEventKey = QStringLiteral("Event");
const QString kEventVariable = QStringLiteral("KAVRO_EVENT");

} // namespace

ClientSystemImpl::ClientSystemImpl(QObject* parent)
    : ClientSystem(parent), log_(this), events_(this), extra_(this), localData_(this),
      cardReaders_(this) {
    pollTimer_.setInterval(kPollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &ClientSystemImpl::Poll);
    // The score course is read from the card data of the event connected at
    // the time; without one there is nothing to evaluate with.
    events_.Mirror().SetCalcParameterSource([this]() -> CalcParameterPtr {
        ScoreCourse course;
        QString ignored;
        if (!cardStore_ || !cardStore_->ReadScoreCourse(&course, &ignored))
            return nullptr;
        return std::make_shared<ScoreCalcParameter>(course);
    });
}

ClientSystemImpl::~ClientSystemImpl() {
    CloseConnection();
}

void ClientSystemImpl::Init(QWidget* ownerForm, const QString& identity, bool /*standardMode*/) {
    owner_ = ownerForm;
    identity_ = identity;
    config_.SetIdentity(identity);
    terminal_ = ClientSettings::TerminalName(identity);
    events_.Info().SetTerminalName(terminal_);
    QMetaObject::invokeMethod(
        this, [this] { emit Initialized(); }, Qt::QueuedConnection);
}

QString ClientSystemImpl::Terminal() const {
    return terminal_.isEmpty() ? ClientSettings::TerminalName(identity_) : terminal_;
}

// ---- connecting ------------------------------------------------------------

QString ClientSystemImpl::ResolveEvent(const QString& server, QString* error) const {
    if (!server.isEmpty())
        return server;
    const QString configured = ClientSettings::Value(identity_, kEventKey);
    if (!configured.isEmpty())
        return configured;
    const QString fromEnvironment = qEnvironmentVariable("KAVRO_EVENT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    *error = QStringLiteral("No event is set for the client identity \"%1\": run \"kavro-event use "
                            "EVENT --identity %1\" or set the environment variable %2.")
                 .arg(identity_, kEventVariable);
    return QString();
}

void ClientSystemImpl::Connect(const QString& server, int /*option*/) {
    if (state_ == kStateConnecting)
        return;
    const bool wasConnected = state_ == kStateConnected;
    if (wasConnected) {
        CloseConnection();
        PostDisconnected();
    }
    state_ = kStateConnecting;
    const quint64 attempt = ++generation_;
    QMetaObject::invokeMethod(
        this,
        [this, attempt, server] {
            if (!StillCurrent(attempt))
                return;
            emit Connecting();
            if (StillCurrent(attempt))
                OpenConnection(attempt, server);
        },
        Qt::QueuedConnection);
}

void ClientSystemImpl::FailConnection(const QString& reason) {
    store_.reset();
    cardStore_.reset();
    location_.clear();
    state_ = kStateDisconnected;
    ++generation_;
    SetMessage(QStringLiteral("Connection failed: %1").arg(reason));
    emit ConnectFailed();
}

void ClientSystemImpl::OpenConnection(quint64 attempt, const QString& server) {
    QString error;
    const QString location = ResolveEvent(server, &error);
    if (location.isEmpty())
        return FailConnection(error);
    store_ = OpenEventStore(location, &error);
    if (!store_)
        return FailConnection(error);
    ChangeSet everything;
    if (!store_->ReadChanges(StoreMarks(), &everything, &error))
        return FailConnection(QStringLiteral("the event cannot be read: %1").arg(error));

    location_ = store_->Location();
    marks_ = everything.marks;
    pending_.clear();
    refreshDue_ = reloadDue_ = false;
    ApplyChangeSet(everything, false);
    if (!OpenCards(&error))
        return FailConnection(QStringLiteral("the card data cannot be read: %1").arg(error));
    const QStringList problems = extra_.Load(*store_);
    state_ = kStateConnected;
    pollTimer_.start();
    SetMessage(
        problems.isEmpty()
            ? QStringLiteral("Connected to %1 (%2).").arg(events_.Info().EventName(), location_)
            : problems.join(u' '));

    emit Connected();
    if (!StillCurrent(attempt))
        return;
    DeliverInitialData(everything.records);
    // Lines logged while disconnected go now.
    if (StillCurrent(attempt))
        log_.Flush();
}

void ClientSystemImpl::ApplyChangeSet(const ChangeSet& changes, bool queueRecords) {
    events_.Mirror().Apply(changes);
    if (changes.header) {
        events_.Info().SetEventName(changes.header->name);
        extra_.SetEventCode(changes.header->code);
    }
    log_.AppendStored(changes.logLines);
    if (!queueRecords)
        return;
    for (const ExtraRecordRow& record : changes.records) {
        if (extra_.IsRegistered(record.className))
            pending_.append(PendingRecord{record.className, RecordLineData(record)});
    }
    if (changes.HasDataChanges() || !changes.records.isEmpty())
        refreshDue_ = true;
    if (changes.filesChanged)
        reloadDue_ = true;
}

void ClientSystemImpl::DeliverInitialData(const QList<ExtraRecordRow>& records) {
    const quint64 generation = generation_;
    events_.RaiseFinishInitData();
    for (const ExtraRecordRow& record : records) {
        if (!StillCurrent(generation))
            return;
        if (extra_.IsRegistered(record.className))
            emit events_.Changes().GotExtraChangesData(record.className, RecordLineData(record),
                                                       true);
    }
    if (StillCurrent(generation))
        events_.RaiseFinishRefresh();
}

// ---- following the event -----------------------------------------------------

bool ClientSystemImpl::ReadNewChanges(QString* error) {
    ChangeSet changes;
    if (!store_->ReadChanges(marks_, &changes, error))
        return false;
    marks_ = changes.marks;
    ApplyChangeSet(changes, true);
    return true;
}

void ClientSystemImpl::ScheduleDelivery() {
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (StillCurrent(generation))
                DeliverPending();
        },
        Qt::QueuedConnection);
}

void ClientSystemImpl::DeliverPending() {
    if (!IsConnected())
        return;
    if (reloadDue_)
        return Reload();
    if (!refreshDue_ && pending_.isEmpty())
        return;
    // Taken out first: a handler that commits queues its records for the
    // next delivery, behind these.
    const QList<PendingRecord> batch = std::exchange(pending_, {});
    refreshDue_ = false;
    const quint64 generation = generation_;
    for (const PendingRecord& record : batch) {
        emit events_.Changes().GotExtraChangesData(record.className, record.lineData, false);
        if (!StillCurrent(generation))
            return;
    }
    events_.RaiseFinishRefresh();
}

void ClientSystemImpl::Reload() {
    reloadDue_ = refreshDue_ = false;
    pending_.clear();
    QString error;
    QList<ExtraRecordRow> records;
    if (!store_->ReadRecords(0, QString(), &records, &error))
        return EndConnection(QStringLiteral("Connection lost: %1").arg(error));
    // Records past the marks arrive with the next reading.
    while (!records.isEmpty() && records.last().sequence > marks_.recordSeq)
        records.removeLast();
    const QStringList problems = extra_.Load(*store_);
    if (!problems.isEmpty())
        SetMessage(problems.join(u' '));
    DeliverInitialData(records);
}

void ClientSystemImpl::Poll() {
    if (!IsConnected())
        return;
    if (!QFileInfo::exists(location_))
        return EndConnection(
            QStringLiteral("Connection lost: the event file %1 was removed.").arg(location_));
    bool committed = false;
    QString error;
    if (!store_->OthersCommitted(&committed, &error))
        return EndConnection(QStringLiteral("Connection lost: %1").arg(error));
    if (!committed)
        return;
    RefreshCards();
    if (!IsConnected())
        return;
    if (!ReadNewChanges(&error))
        return EndConnection(QStringLiteral("Connection lost: %1").arg(error));
    DeliverPending();
}

bool ClientSystemImpl::CommitToStore(const QList<StoreChange>& changes, QString* error) {
    if (!IsConnected()) {
        *error = QStringLiteral("not connected to an event");
        return false;
    }
    if (!store_->Commit(changes, Terminal(), QDateTime::currentDateTimeUtc(), error))
        return false;
    QString readError;
    if (!ReadNewChanges(&readError))
        SetMessage(
            QStringLiteral("Saved, but the event could not be read back: %1").arg(readError));
    ScheduleDelivery();
    return true;
}

bool ClientSystemImpl::AppendLogToStore(const QList<LogRow>& lines, QString* error) {
    if (!IsConnected()) {
        *error = QStringLiteral("not connected to an event");
        return false;
    }
    if (!store_->AppendLog(lines, error))
        return false;
    QString readError;
    if (ReadNewChanges(&readError))
        ScheduleDelivery();
    return true;
}

// ---- card data -----------------------------------------------------------------

const EventMirror& ClientSystemImpl::CardMirror() const {
    return const_cast<EventSystemImpl&>(events_).Mirror();
}

bool ClientSystemImpl::OpenCards(QString* error) {
    cardStore_ = CardStore::Open(store_->Location(), error);
    if (!cardStore_)
        return false;
    return events_.Cards().Reset(cardStore_.get(), error);
}

// Readouts stored by any workstation (this one too: the card data has a
// connection of its own) arrive here with the event's change polling.
void ClientSystemImpl::RefreshCards() {
    QString error;
    if (cardStore_ && !events_.Cards().Refresh(*cardStore_, &error))
        EndConnection(QStringLiteral("Connection lost: %1").arg(error));
}

// ---- disconnecting -----------------------------------------------------------

void ClientSystemImpl::CloseConnection() {
    if (store_ && state_ == kStateConnected)
        log_.Flush();
    pollTimer_.stop();
    store_.reset();
    cardStore_.reset();
    events_.Cards().Clear();
    location_.clear();
    marks_ = StoreMarks();
    pending_.clear();
    refreshDue_ = reloadDue_ = false;
    events_.Mirror().Clear();
    log_.ClearStored();
    state_ = kStateDisconnected;
    ++generation_;
}

void ClientSystemImpl::PostDisconnected() {
    QMetaObject::invokeMethod(
        this, [this] { emit Disconnected(); }, Qt::QueuedConnection);
}

void ClientSystemImpl::EndConnection(const QString& message) {
    CloseConnection();
    SetMessage(message);
    PostDisconnected();
}

void ClientSystemImpl::Disconnect() {
    if (state_ == kStateDisconnected)
        return;
    if (state_ == kStateConnecting) {
        ++generation_;
        state_ = kStateDisconnected;
        SetMessage(QStringLiteral("Connection failed: cancelled."));
        QMetaObject::invokeMethod(
            this, [this] { emit ConnectFailed(); }, Qt::QueuedConnection);
        return;
    }
    EndConnection(QStringLiteral("Disconnected."));
}

void ClientSystemImpl::DisconnectAfterError() {
    if (state_ == kStateConnected)
        EndConnection(QStringLiteral("Disconnected after a data error."));
}

bool ClientSystemImpl::CanTerminate() const {
    return events_.Changes().PendingCount() == 0;
}

void ClientSystemImpl::PrepareTerminate() {
    log_.Flush();
    CloseConnection();
}

// ---- lists and messages --------------------------------------------------------

void ClientSystemImpl::OutputList(const QString& mode, const QString& scope,
                                  const QString& listName, const QString& option,
                                  const QString& style) {
    StartList list;
    if (!IsConnected()) {
        SetMessage(QStringLiteral("No list can be prepared while not connected."));
    } else if (listName.compare(QStringLiteral("start-list"), Qt::CaseInsensitive) != 0) {
        SetMessage(QStringLiteral("The list \"%1\" is not available; only \"start-list\" is.")
                       .arg(listName));
    } else {
        const EventMirror& mirror = events_.Mirror();
        list = StartList::Build(events_.Info().EventName(), mirror.AllTeams(), mirror.AllRunners(),
                                mirror.FlagFieldsA(), mirror.FlagFieldsB());
    }
    list.mode = mode;
    list.scope = scope;
    list.listName = listName;
    list.option = option;
    list.style = style;
    preparedList_ = list;
    emit ListPrepared();
}

void ClientSystemImpl::SetMessage(const QString& message) {
    message_ = message;
    emit MessageChanged(message);
}

} // namespace kavro::client
