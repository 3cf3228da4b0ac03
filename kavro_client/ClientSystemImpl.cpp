/*
 * Runs a client's connection to an event: it opens the link, applies arriving updates to the
 * mirror, log and card lists, and signals each step to its listeners. The state moves from
 * disconnected through connecting to connected, and generation_ is raised whenever a connection
 * starts, fails or ends, so that queued work from an earlier one can tell that it is out of date.
 * Commits, log lines and result lists are passed to the link as jobs that work on the event
 * through an EventWriter. A listener may disconnect from inside a signal, so code that goes on
 * after an emit checks StillCurrent first.
 */
#include "ClientSystemImpl.h"

#include "ClientSettings.h"
#include "ClientTexts.h"
#include "LineData.h"
#include "LiveResultList.h"
#include "ScoreSystemImpl.h"
#include "SqlEventStore.h"

#include <utility>

namespace kavro::client {

namespace {

const QString kEventKey = QStringLiteral("Event");
// The slot number starts at 1, so the newest event is under Recent1.
const QString kRecentKey = QStringLiteral("Recent%1");
const QString kEventVariable = QStringLiteral("KAVRO_EVENT");
const QString kStartListName = QStringLiteral("start-list");
const QString kResultListName = QStringLiteral("result-list");

// The event's result list, brought up to date on the writer's thread.
std::optional<ResultList> MakeResultList(EventWriter& writer, LiveResultList& live,
                                         const QDateTime& prepared, QString* error) {
    // The card store is asked for only when the event store was obtained, so error keeps the
    // message of the first failure.
    SqlEventStore* events = writer.Events(error);
    CardStore* cards = events ? writer.Cards(error) : nullptr;
    if (!cards || !live.Read(*events, *cards, error))
        return std::nullopt;
    // A copy, so setting the preparation time leaves the live list untouched for the next request.
    ResultList list = live.List();
    list.prepared = prepared;
    return list;
}

} // namespace

ClientSystemImpl::ClientSystemImpl(QObject* parent)
    : ClientSystem(parent), link_(this), log_(this), events_(this), extra_(this),
      localData_(this, this), cardReaders_(this), liveResults_(std::make_shared<LiveResultList>()) {
    // The score course of the event connected at the time, as last read;
    // without one there is nothing to evaluate with.
    events_.Mirror().SetCalcParameterSource([this]() -> CalcParameterPtr {
        const ScoreSide* side = CardScoreSide();
        return side ? std::make_shared<ScoreCalcParameter>(side->course) : nullptr;
    });
}

// Closes while the members still exist, so a connected client can flush its log. No Disconnected
// is emitted here.
ClientSystemImpl::~ClientSystemImpl() {
    CloseConnection();
}

// The terminal name is read once here, so a later change of the setting takes effect only with the
// next Init. Initialized is queued and arrives after Init has returned, which lets the caller
// connect its handlers after the call.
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
    // Before Init has set a name, it is looked up in the settings on each call.
    return terminal_.isEmpty() ? ClientSettings::TerminalName(identity_) : terminal_;
}

// ---- connecting ------------------------------------------------------------

QString ClientSystemImpl::ResolveEvent(const QString& server, QString* error) const {
    // The first name found wins: the argument, the last location tried by this object, the
    // identity's setting, then the environment variable. Connecting with an empty name after a
    // disconnect therefore reopens the previous event, even if the settings name another one.
    if (!server.isEmpty())
        return server;
    if (!lastLocation_.isEmpty())
        return lastLocation_;
    const QString configured = ClientSettings::Value(identity_, kEventKey);
    if (!configured.isEmpty())
        return configured;
    const QString fromEnvironment = qEnvironmentVariable("KAVRO_EVENT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    *error = ClientText("RES_CLIENT_NO_EVENT",
                        "No event is set for the client identity \"%1\": run \"kavro-event use "
                        "EVENT --identity %1\" or set the environment variable %2.")
                 .arg(identity_, kEventVariable);
    return QString();
}

// Returns before anything is opened; the outcome comes as Connected or ConnectFailed. A call
// during a running attempt is ignored. When already connected, Disconnected is queued ahead of the
// new attempt, so listeners get it before Connecting.
void ClientSystemImpl::Connect(const QString& server, int option) {
    if (state_ == kStateConnecting)
        return;
    if (state_ == kStateConnected) {
        CloseConnection();
        PostDisconnected();
    }
    state_ = kStateConnecting;
    connectOption_ = option;
    // The number identifies this attempt. If it is 5 and Disconnect is called before the queued
    // turn, generation_ becomes 6 and the turn does nothing.
    const quint64 attempt = ++generation_;
    QMetaObject::invokeMethod(
        this,
        [this, attempt, server] {
            if (!StillCurrent(attempt))
                return;
            emit Connecting();
            // Checked a second time because a handler of Connecting may have cancelled the
            // attempt.
            if (StillCurrent(attempt))
                OpenConnection(attempt, server);
        },
        Qt::QueuedConnection);
}

// The state is settled before the signal, so a handler of ConnectFailed can call Connect again
// straight away; while still connecting, that call would be ignored.
void ClientSystemImpl::FailConnection(const QString& reason) {
    link_.Close();
    location_.clear();
    state_ = kStateDisconnected;
    ++generation_;
    SetMessage(ClientText("RES_CLIENT_CONNECT_FAILED", "Connection failed: %1").arg(reason));
    emit ConnectFailed();
}

QList<FileRequest> ClientSystemImpl::RegisteredFiles() const {
    return extra_.Requests();
}

void ClientSystemImpl::OpenConnection(quint64 /*attempt*/, const QString& server) {
    QString error;
    const QString named = ResolveEvent(server, &error);
    if (named.isEmpty())
        return FailConnection(error);
    auto location = EventLocation::Parse(named, &error);
    if (!location)
        return FailConnection(error);
    // Overrides whatever access the parsed location asked for.
    if (readOnly_)
        location->access = EventLocation::Access::ReadOnly;
    // The parsed location's own text is kept rather than the text that was passed in, so messages,
    // settings and the recent list share one spelling. lastLocation_ is set before the link is
    // opened, so a failed attempt can also be repeated with an empty name.
    location_ = location->Text();
    lastLocation_ = location_;
    link_.Open(*location, RegisteredFiles());
}

void ClientSystemImpl::LinkOpenFailed(const QString& reason) {
    // A failure that arrives after the attempt was cancelled is dropped, because the state is no
    // longer connecting.
    if (state_ == kStateConnecting)
        FailConnection(reason);
}

void ClientSystemImpl::LinkOpened(EventUpdate update) {
    if (state_ != kStateConnecting)
        return;
    const quint64 attempt = generation_;
    // The data are applied before the state changes and before Connected is emitted, so handlers
    // of that signal already find the mirror, log and card lists filled.
    ApplyUpdate(update, true);
    const QStringList problems =
        update.files ? extra_.Load(*update.files, update.decodedFiles) : QStringList();
    state_ = kStateConnected;
    // A read-only connection leaves the settings file alone. Otherwise the event joins the recent
    // list each time, but becomes the identity's default only when the caller set
    // kConnectRemember.
    if (!readOnly_) {
        if (connectOption_ & kConnectRemember) {
            QString ignored;
            ClientSettings::SetValue(identity_, kEventKey, location_, &ignored);
        }
        AddRecentEvent(location_);
    }
    SetMessage(problems.isEmpty() ? ClientText("RES_CLIENT_CONNECTED", "Connected to %1 (%2).")
                                        .arg(events_.Info().EventName(), location_)
                                  : problems.join(u' '));

    emit Connected();
    // A handler of Connected may have ended the connection, and then no data may follow.
    if (!StillCurrent(attempt))
        return;
    // The data follow in a turn of the event loop of their own; updates that
    // come meanwhile wait for them.
    initialPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, attempt, records = std::move(update.allRecords),
         lines = std::move(update.allRecordLines)]() mutable {
            if (!StillCurrent(attempt))
                return;
            // Must be cleared before ReleaseHeldUpdates, which plays nothing back while it is set.
            initialPending_ = false;
            DeliverInitialData(records, lines);
            link_.FreeElsewhere(std::make_pair(std::move(records), std::move(lines)));
            ReleaseHeldUpdates(attempt);
        },
        Qt::QueuedConnection);
}

// Plays the updates back in the order they arrived. A handler can end the connection or start
// another one in between, so both conditions are checked before each update.
void ClientSystemImpl::ReleaseHeldUpdates(quint64 attempt) {
    while (!heldUpdates_.isEmpty() && StillCurrent(attempt) && !initialPending_)
        LinkUpdated(heldUpdates_.takeFirst());
}

// The identity's list of recent events, newest first, rewritten only when
// its order changes.
void ClientSystemImpl::AddRecentEvent(const QString& location) {
    QStringList stored;
    for (int i = 0; i < kRecentEvents; ++i)
        stored.append(ClientSettings::Value(identity_, kRecentKey.arg(i + 1)));
    QStringList recent = stored;
    // Removing the location before putting it in front keeps it listed once: A, B, C with a
    // connection to C becomes C, A, B.
    recent.removeAll(location);
    recent.removeAll(QString());
    recent.prepend(location);
    QString ignored;
    for (int i = 0; i < kRecentEvents; ++i) {
        // value(i) gives an empty string past the end, so a short list needs no bounds check.
        // Connecting again to the newest event changes no slot and writes nothing.
        if (recent.value(i) != stored.value(i))
            ClientSettings::SetValue(identity_, kRecentKey.arg(i + 1), recent.value(i), &ignored);
    }
}

// The order is the last location tried, the configured event, then the saved list, without
// repeats. An event opened read-only appears through lastLocation_ although it was never saved.
QStringList ClientSystemImpl::RecentEvents() const {
    QStringList recent;
    if (!lastLocation_.isEmpty())
        recent.append(lastLocation_);
    const QString configured = ClientSettings::Value(identity_, kEventKey);
    if (!configured.isEmpty() && !recent.contains(configured))
        recent.append(configured);
    for (int i = 0; i < kRecentEvents; ++i) {
        const QString location = ClientSettings::Value(identity_, kRecentKey.arg(i + 1));
        if (!location.isEmpty() && !recent.contains(location))
            recent.append(location);
    }
    return recent;
}

void ClientSystemImpl::ApplyUpdate(const EventUpdate& update, bool initial) {
    const ChangeSet& changes = update.changes;
    // A first load comes with the whole event made into a mirror already.
    if (update.mirror) {
        events_.Mirror().Clear();
        events_.Mirror().TakeOver(std::move(*update.mirror));
    }
    // Has to follow the takeover above, since Clear would otherwise throw these changes away.
    events_.Mirror().Apply(changes);
    if (changes.header) {
        events_.Info().SetEventName(changes.header->name);
        extra_.SetEventCode(changes.header->code);
    }
    log_.AppendStored(changes.logLines);
    // An update without a score side leaves the last one in use.
    if (update.scoreSide)
        scoreSide_ = *update.scoreSide;
    localData_.List().Append(update.cardReads);
    // The flag is false for the readouts of the first load and true for those that arrive while
    // connected.
    events_.Cards().Add(update.readouts, !initial);
}

// The record lines come made with the update (FormatRecordLines) when they
// can, so that the window thread only hands them on.
void ClientSystemImpl::DeliverInitialData(const QList<ExtraRecordRow>& records,
                                          const QStringList& lines) {
    // Listeners get the end of the initial data first, then the records, then the refresh. The
    // generation is remembered because a record's handler may disconnect, and the remaining
    // records belong to the old connection.
    const quint64 generation = generation_;
    events_.RaiseFinishInitData();
    // Lines and records are paired by index, so the ready-made lines are used only when the counts
    // agree; otherwise each line is made here.
    const bool formatted = lines.size() == records.size();
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!StillCurrent(generation))
            return;
        const ExtraRecordRow& record = records[i];
        if (extra_.IsRegistered(record.className))
            emit events_.Changes().GotExtraChangesData(
                record.className, formatted ? lines[i] : RecordLineData(record), true);
    }
    if (StillCurrent(generation))
        events_.RaiseFinishRefresh();
}

// Passes false as the last argument of the signal, where the initial delivery passes true. The
// refresh is raised even when there are no records, because LinkUpdated also calls this for data
// changes alone.
void ClientSystemImpl::DeliverRecords(const QList<ExtraRecordRow>& records) {
    const quint64 generation = generation_;
    for (const ExtraRecordRow& record : records) {
        if (!extra_.IsRegistered(record.className))
            continue;
        emit events_.Changes().GotExtraChangesData(record.className, RecordLineData(record), false);
        // Checked after the emit, so it guards the next record as well as the final refresh.
        if (!StillCurrent(generation))
            return;
    }
    events_.RaiseFinishRefresh();
}

// ---- following the event -----------------------------------------------------

void ClientSystemImpl::LinkUpdated(EventUpdate update) {
    if (!IsConnected())
        return;
    // Without this, a new record could reach the listeners before the initial data it follows.
    if (initialPending_) {
        heldUpdates_.append(std::move(update));
        return;
    }
    ApplyUpdate(update, false);
    // An update with files brings the records anew, so they are delivered as initial data and the
    // normal path is skipped.
    if (update.files) {
        const QStringList problems = extra_.Load(*update.files, update.decodedFiles);
        if (!problems.isEmpty())
            SetMessage(problems.join(u' '));
        return DeliverInitialData(update.allRecords, update.allRecordLines);
    }
    // An update with neither data changes nor records is applied without raising a refresh.
    if (update.changes.HasDataChanges() || !update.changes.records.isEmpty())
        DeliverRecords(update.changes.records);
}

// Being unreachable does not end the connection: the state and the loaded data stay, and only the
// message and OnlineChanged tell of it. LinkGone is the case that ends it.
void ClientSystemImpl::LinkReachChanged(bool reachable, const QString& reason) {
    if (!IsConnected())
        return;
    SetMessage(
        reachable ? ClientText("RES_CLIENT_REACHABLE", "The event %1 answers again.").arg(location_)
                  : ClientText("RES_CLIENT_UNREACHABLE",
                               "The event %1 cannot be reached: %2. Changes are refused "
                               "until it answers again.")
                        .arg(location_, reason));
    emit OnlineChanged(reachable);
}

void ClientSystemImpl::LinkGone(const QString& reason) {
    if (IsConnected())
        EndConnection(ClientText("RES_CLIENT_CONNECTION_LOST", "Connection lost: %1").arg(reason));
}

// While not connected there is nothing to pass on, because OpenConnection hands the current list
// to the link itself.
void ClientSystemImpl::FilesChanged() {
    if (IsConnected())
        link_.SetFiles(RegisteredFiles());
}

bool ClientSystemImpl::CommitToStore(const QList<StoreChange>& changes, QString* error) {
    if (!IsConnected()) {
        *error = QStringLiteral("not connected to an event");
        return false;
    }
    // Terminal and time are fixed here and copied into the job together with the changes, so the
    // job does not touch this object's members.
    const QString terminal = Terminal();
    const QDateTime time = QDateTime::currentDateTimeUtc();
    using Committed = std::optional<ChangeSet>;
    Committed committed;
    // Fails when Call returns false or when the job gives an empty result. In both cases the
    // mirror has not been touched.
    if (!link_.Call<Committed>(
            [changes, terminal, time](EventWriter& writer, QString* jobError) -> Committed {
                SqlEventStore* store = writer.Events(jobError);
                if (!store || !store->Commit(changes, terminal, time, jobError))
                    return std::nullopt;
                // Stored for good: a failure to read it back only delays it.
                ChangeSet rows;
                QString ignored;
                store->ReadCommitted(&rows, &ignored);
                return rows;
            },
            &committed, error) ||
        !committed)
        return false;
    // This client shows its own changes and log lines at once; the change
    // records come back from the event like everyone else's.
    events_.Mirror().Apply(*committed);
    log_.AppendStored(committed->logLines);
    link_.ReadNow();
    return true;
}

// Unlike CommitToStore, this does not add the rows to the log itself; they go back to the caller
// through stored, which is written only on success.
bool ClientSystemImpl::AppendLogToStore(const QList<LogRow>& lines, QList<LogRow>* stored,
                                        QString* error) {
    if (!IsConnected()) {
        *error = QStringLiteral("not connected to an event");
        return false;
    }
    using Stored = std::optional<QList<LogRow>>;
    Stored rows;
    if (!link_.Call<Stored>(
            [lines](EventWriter& writer, QString* jobError) -> Stored {
                SqlEventStore* store = writer.Events(jobError);
                QList<LogRow> inserted;
                if (!store || !store->AppendLog(lines, &inserted, jobError))
                    return std::nullopt;
                return inserted;
            },
            &rows, error) ||
        !rows)
        return false;
    *stored = *rows;
    link_.ReadNow();
    return true;
}

// ---- card data -----------------------------------------------------------------

const EventMirror& ClientSystemImpl::CardMirror() const {
    // The mirror is reached through a non-const accessor, but leaves as a const reference, so
    // callers can read it and not change it.
    return const_cast<EventSystemImpl&>(events_).Mirror();
}

// The pointer leads into scoreSide_, which an update overwrites and CloseConnection resets, so
// callers should fetch it anew rather than keep it.
const ScoreSide* ClientSystemImpl::CardScoreSide() const {
    return IsConnected() && scoreSide_ ? &*scoreSide_ : nullptr;
}

// ---- disconnecting -----------------------------------------------------------

void ClientSystemImpl::CloseConnection() {
    // Must come first: AppendLogToStore refuses lines once the state is no longer connected, and
    // it needs the link still open.
    if (state_ == kStateConnected)
        log_.Flush();
    link_.Close();
    events_.Cards().Clear();
    localData_.List().Clear();
    scoreSide_.reset();
    location_.clear();
    events_.Mirror().Clear();
    log_.ClearStored();
    state_ = kStateDisconnected;
    // Turns queued deliveries and running result list requests of this connection out of date.
    // Held updates are dropped for the same reason: they belong to the event just closed.
    ++generation_;
    initialPending_ = false;
    heldUpdates_.clear();
}

// Queued, so the code that ended the connection finishes before any handler runs.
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
    // An attempt that is cancelled ends with ConnectFailed rather than Disconnected, since
    // Connected was never emitted. Raising generation_ stops a turn that Connect has already
    // queued.
    if (state_ == kStateConnecting) {
        link_.Close();
        ++generation_;
        initialPending_ = false;
        heldUpdates_.clear();
        state_ = kStateDisconnected;
        SetMessage(ClientText("RES_CLIENT_CONNECT_CANCELLED", "Connection failed: cancelled."));
        QMetaObject::invokeMethod(
            this, [this] { emit ConnectFailed(); }, Qt::QueuedConnection);
        return;
    }
    EndConnection(ClientText("RES_CLIENT_DISCONNECTED", "Disconnected."));
}

void ClientSystemImpl::DisconnectAfterError() {
    // Further errors after the first find the state changed and do nothing, so listeners are told
    // once.
    if (state_ == kStateConnected)
        EndConnection(
            ClientText("RES_CLIENT_DISCONNECTED_AFTER_ERROR", "Disconnected after a data error."));
}

// False while changes are still pending.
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
    // Names are compared without regard to case. Every other name goes to PrepareStartList, which
    // also answers for names it does not know. The result list takes no account of mode, scope,
    // option or style.
    if (listName.compare(kResultListName, Qt::CaseInsensitive) == 0)
        PrepareResultList();
    else
        PrepareStartList(mode, scope, listName, option, style);
}

void ClientSystemImpl::PrepareStartList(const QString& mode, const QString& scope,
                                        const QString& listName, const QString& option,
                                        const QString& style) {
    // Stays empty when not connected or when the name is unknown, but ListPrepared is emitted all
    // the same, so a waiting caller gets its answer. The list is built from the mirror, without a
    // query to the event.
    StartList list;
    if (!IsConnected()) {
        SetMessage(ClientText("RES_CLIENT_LIST_NOT_CONNECTED",
                              "No list can be prepared while not connected."));
    } else if (listName.compare(kStartListName, Qt::CaseInsensitive) != 0) {
        SetMessage(ClientText("RES_CLIENT_LIST_UNKNOWN",
                              "The list \"%1\" is not available; only \"start-list\" and "
                              "\"result-list\" are.")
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

void ClientSystemImpl::PrepareResultList() {
    // The old result is dropped at once, so after ListPrepared a result is present only if this
    // request succeeded.
    preparedResult_.reset();
    const quint64 request = ++resultRequest_;
    const QString notConnected =
        ClientText("RES_CLIENT_LIST_NOT_CONNECTED", "No list can be prepared while not connected.");
    if (!IsConnected()) {
        SetMessage(notConnected);
        emit ListPrepared();
        return;
    }
    const quint64 connection = generation_;
    const QDateTime prepared = QDateTime::currentDateTime();
    using Made = std::optional<ResultList>;
    // The job holds its own share of liveResults_, which therefore stays alive while the job runs,
    // even if this object is destroyed meanwhile.
    link_.CallLater<Made>(
        [prepared, live = liveResults_](EventWriter& writer, QString* jobError) {
            return MakeResultList(writer, *live, prepared, jobError);
        },
        this,
        [this, request, connection, notConnected](bool ran, const Made& made,
                                                  const QString& error) {
            // If request 4 starts while 3 is still running, the answer to 3 finds resultRequest_
            // at 4 and stays silent; only 4 emits ListPrepared.
            if (request != resultRequest_)
                return; // a later request answers instead
            // Tested before the job's outcome, so a list of an event that has since been closed is
            // not shown, and a job that failed through the disconnect is reported as not
            // connected.
            if (!StillCurrent(connection))
                SetMessage(notConnected);
            else if (!ran || !made)
                SetMessage(ClientText("RES_CLIENT_RESULT_LIST_FAILED",
                                      "The result list could not be prepared: %1")
                               .arg(error));
            else
                preparedResult_ = *made;
            emit ListPrepared();
        });
}

// The text is stored before the signal, so a handler that reads the message back gets the new one.
void ClientSystemImpl::SetMessage(const QString& message) {
    message_ = message;
    emit MessageChanged(message);
}

} // namespace kavro::client
