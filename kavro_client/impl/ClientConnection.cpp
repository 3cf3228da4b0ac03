// Connecting a client system: opening its event, retrying a server that
// cannot be reached, switching to another event while connected, and the
// reports of its links.

#include "impl/ClientConnection.h"

#include "LogCategories.h"
#include "settings/ClientSettings.h"
#include "store/SqlConnection.h"
#include "text/ClientTexts.h"

#include <utility>

namespace kavro::client {

namespace {

const QString kEventKey = QStringLiteral("Event");
// The argument is the slot number, counted from 1: Recent1 holds the newest event and Recent8 the
// oldest.
const QString kRecentKey = QStringLiteral("Recent%1");
// Serves only the message of ResolveEvent, which reads the variable by a literal of its own. The
// two must name the same variable.
const QString kEventVariable = QStringLiteral("KAVRO_EVENT");

QString FailedText(const QString& reason) {
    return ClientText("RES_CLIENT_CONNECT_FAILED", "Connection failed: %1").arg(reason);
}

} // namespace

// Passes the reports of one link on to its connection, naming the link.
class ClientConnection::LinkReports final : public EventLinkListener {
public:
    explicit LinkReports(ClientConnection& connection) : connection_(connection) {}

    void LinkOpened(EventUpdate update) override { connection_.Opened(link, std::move(update)); }
    void LinkOpenFailed(const QString& reason, bool unreachable) override {
        connection_.OpenFailed(link, reason, unreachable);
    }
    void LinkUpdated(EventUpdate update) override { connection_.Updated(link, std::move(update)); }
    void LinkReachChanged(bool reachable, const QString& reason) override {
        connection_.ReachChanged(link, reachable, reason);
    }
    void LinkGone(const QString& reason) override { connection_.Gone(link, reason); }

    // Filled by NewLink after construction, because the link takes its listener in its constructor
    // and so has to be made second.
    EventLink* link = nullptr;

private:
    ClientConnection& connection_;
};

ClientConnection::ClientConnection(ConnectionListener& listener, QObject& context)
    : listener_(listener), context_(context) {
    // Both links are made once and reused for every opening. A switch only exchanges the two
    // pointers, so neither link has a fixed role.
    link_ = NewLink();
    spare_ = NewLink();
    retryTimer_.setInterval(kRetryMs);
    QObject::connect(&retryTimer_, &QTimer::timeout, &context_, [this] { RetryConnection(); });
}

// Defined here, where LinkReports is a complete type; the header only declares it, and the
// unique_ptrs to it could not be destroyed there.
ClientConnection::~ClientConnection() = default;

std::unique_ptr<EventLink> ClientConnection::NewLink() {
    auto reports = std::make_unique<LinkReports>(*this);
    auto link = std::make_unique<EventLink>(reports.get());
    reports->link = link.get();
    linkReports_.push_back(std::move(reports));
    return link;
}

// ---- the links' reports ----------------------------------------------------------

void ClientConnection::Opened(EventLink* link, EventUpdate update) {
    // Reports are sorted by the role the link has now, not the one it was made for, so they still
    // go the right way after SwitchOpened has swapped the pointers. For the working link,
    // `retryAttempt_` tells a quiet attempt from a Connect the program is waiting for.
    if (link == spare_.get())
        SwitchOpened(std::move(update));
    else if (link == link_.get() && retryAttempt_)
        RetryOpened(std::move(update));
    else if (link == link_.get())
        LinkOpened(std::move(update));
}

void ClientConnection::OpenFailed(EventLink* link, const QString& reason, bool unreachable) {
    // A failure of the spare link after its switch was cancelled matches no branch and is dropped.
    if (link == spare_.get() && switching_)
        SwitchFailed(switchLocation_, reason);
    else if (link == link_.get() && retryAttempt_)
        RetryFailed(reason, unreachable);
    else if (link == link_.get())
        LinkOpenFailed(reason, unreachable);
}

void ClientConnection::Updated(EventLink* link, EventUpdate update) {
    // What the spare link reports here is ignored: until the swap its event is not the one the
    // program sees.
    if (link == link_.get())
        LinkUpdated(std::move(update));
}

void ClientConnection::ReachChanged(EventLink* link, bool reachable, const QString& reason) {
    if (link == link_.get())
        LinkReachChanged(reachable, reason);
}

void ClientConnection::Gone(EventLink* link, const QString& reason) {
    if (link == link_.get())
        LinkGone(reason);
}

// ---- connecting ------------------------------------------------------------

QString ClientConnection::ResolveEvent(const QString& server, QString* error) const {
    // The first name found wins: the caller's, then the last location, then the identity's
    // setting, then the environment. So Connect("") after a session returns to that session's
    // event even if the setting names another. An empty result comes with `error` filled.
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

std::optional<client::EventLocation> ClientConnection::LocationOf(const QString& named,
                                                                  QString* error) const {
    auto location = EventLocation::Parse(named, error);
    if (!location)
        return std::nullopt;
    // Read-only use only narrows the access; without it the access that Parse gave is left alone.
    if (readOnly_)
        location->access = EventLocation::Access::ReadOnly;
    location->applicationName = ApplicationName(listener_.ConnectionTerminal());
    return location;
}

void ClientConnection::Connect(const QString& server, int option) {
    // What a Connect does depends on the state: while connecting it is ignored, while connected it
    // opens the other event beside the working one, and while disconnected it starts anew, ending
    // a retry that may be running.
    if (state_ == ClientSystem::kStateConnecting)
        return;
    if (state_ == ClientSystem::kStateConnected)
        return BeginSwitch(server, option);
    StopRetrying();
    CancelSwitch();
    state_ = ClientSystem::kStateConnecting;
    connectOption_ = option;
    // The number ties the queued call to this Connect. A Disconnect before its turn raises the
    // generation, and the call then does nothing.
    const quint64 attempt = ++generation_;
    QMetaObject::invokeMethod(
        &context_,
        [this, attempt, server] {
            if (!StillCurrent(attempt))
                return;
            listener_.RaiseConnecting();
            // Checked again because a handler of Connecting may have disconnected; opening the
            // link then would bring back a connection that was given up.
            if (StillCurrent(attempt))
                OpenConnection(server);
        },
        Qt::QueuedConnection);
}

// `retry`: the server could not be reached; the client tries again by itself.
void ClientConnection::FailConnection(const QString& reason, bool retry) {
    // Every failed Connect ends here. The location is copied before it is cleared because retrying
    // needs it, and retrying starts before the message and the event, so that a handler already
    // sees IsRetrying(). RaiseConnectFailed comes last: a handler may call Connect from it, and
    // nothing after it could disturb the new attempt.
    link_->Close();
    const QString location = location_;
    location_.clear();
    state_ = ClientSystem::kStateDisconnected;
    ++generation_;
    if (retry)
        StartRetrying(location);
    // With kRetryMs at 2000 the text says "every 2 seconds". Both values go into one arg() call,
    // so a "%2" inside the reason is not taken for a placeholder.
    const QString message = retry
                                ? ClientText("RES_CLIENT_CONNECT_RETRYING",
                                             "Connection failed, trying again every %2 seconds: %1")
                                      .arg(reason, QString::number(kRetryMs / 1000))
                                : FailedText(reason);
    listener_.ConnectionMessage(message);
    LogConnection(true, message);
    listener_.RaiseConnectFailed();
}

void ClientConnection::OpenConnection(const QString& server) {
    QString error;
    const QString named = ResolveEvent(server, &error);
    if (named.isEmpty())
        return FailConnection(error, false);
    const std::optional<client::EventLocation> location = LocationOf(named, &error);
    if (!location)
        return FailConnection(error, false);
    // Set before the link opens, since LinkOpened and a retry after a failure both take the event
    // from here.
    location_ = location->Text();
    // A chosen event becomes the event of Connect("") only once it is open.
    if (!(connectOption_ & ClientSystem::kConnectRemember))
        lastLocation_ = location_;
    link_->Open(*location, listener_.ConnectionFiles());
}

void ClientConnection::LinkOpenFailed(const QString& reason, bool unreachable) {
    // A late report, for instance after a cancelled Connect, finds another state and is dropped.
    if (state_ != ClientSystem::kStateConnecting)
        return;
    // An event the official has just chosen is not waited for: the choice
    // can be made again. Nor is an event only read by a tool.
    FailConnection(reason,
                   unreachable && !readOnly_ && !(connectOption_ & ClientSystem::kConnectRemember));
}

void ClientConnection::LinkOpened(EventUpdate update) {
    // The one place where a connection becomes connected. A plain Connect, a successful retry and
    // a finished switch all come through it, and each must have set the connecting state,
    // `location_` and `connectOption_` beforehand.
    if (state_ != ClientSystem::kStateConnecting)
        return;
    const quint64 attempt = generation_;
    // Taken in before the state changes and before the message, which asks the listener for the
    // name of the event just loaded.
    const QStringList problems = listener_.TakeFirstLoad(update);
    state_ = ClientSystem::kStateConnected;
    lastLocation_ = location_;
    if (!readOnly_) {
        if (connectOption_ & ClientSystem::kConnectRemember) {
            QString ignored;
            ClientSettings::SetValue(identity_, kEventKey, location_, &ignored);
        }
        AddRecentEvent(location_);
    }
    listener_.ConnectionMessage(problems.isEmpty()
                                    ? ClientText("RES_CLIENT_CONNECTED", "Connected to %1 (%2).")
                                          .arg(listener_.LoadedEventName(), location_)
                                    : problems.join(u' '));

    listener_.RaiseConnected();
    // A handler of Connected may have disconnected or gone on to another event; the records of
    // this load must then not be delivered.
    if (!StillCurrent(attempt))
        return;
    // The data follow in a turn of the event loop of their own; updates that
    // come meanwhile wait for them.
    initialPending_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this, attempt, records = std::move(update.allRecords),
         lines = std::move(update.allRecordLines)]() mutable {
            if (!StillCurrent(attempt))
                return;
            // Cleared before the held updates are released, because LinkUpdated would otherwise
            // put each of them back into the queue.
            initialPending_ = false;
            listener_.DeliverFirstRecords(records, lines);
            // Moved away only after the delivery, which reads both lists by reference.
            link_->FreeElsewhere(std::make_pair(std::move(records), std::move(lines)));
            ReleaseHeldUpdates(attempt);
        },
        Qt::QueuedConnection);
}

void ClientConnection::ReleaseHeldUpdates(quint64 attempt) {
    // Conditions are checked before each update, as taking one in may end the connection. The
    // update leaves the list before it is handled, so Close can clear the list in the middle of
    // the loop.
    while (!heldUpdates_.isEmpty() && StillCurrent(attempt) && !initialPending_)
        LinkUpdated(heldUpdates_.takeFirst());
}

// The identity's list of recent events, newest first, rewritten only when
// its order changes.
void ClientConnection::AddRecentEvent(const QString& location) {
    QStringList stored;
    // With A, B, C stored, opening C gives C, A, B: slots 1 to 3 are written and the five empty
    // ones are left alone. Opening C again writes nothing. With eight other events stored, the new
    // one goes first and the last one falls off, as only eight slots are written.
    for (int i = 0; i < kRecentEvents; ++i)
        stored.append(ClientSettings::Value(identity_, kRecentKey.arg(i + 1)));
    QStringList recent = stored;
    recent.removeAll(location);
    recent.removeAll(QString());
    recent.prepend(location);
    QString ignored;
    for (int i = 0; i < kRecentEvents; ++i) {
        if (recent.value(i) != stored.value(i))
            ClientSettings::SetValue(identity_, kRecentKey.arg(i + 1), recent.value(i), &ignored);
    }
}

QStringList ClientConnection::RecentEvents() const {
    QStringList recent;
    // The last opened or named event comes first, then the configured one, then the stored slots,
    // each location once. The result can therefore hold up to ten entries, two more than are
    // stored.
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

// ---- retrying ----------------------------------------------------------------

void ClientConnection::StartRetrying(const QString& location) {
    // The state stays disconnected while this waits. The first attempt comes one full interval
    // later, not at once.
    retrying_ = true;
    retryAttempt_ = false;
    retryLocation_ = location;
    retryTimer_.start();
}

void ClientConnection::StopRetrying() {
    retryTimer_.stop();
    // The link is touched only if an attempt is on its way. Between attempts it is already closed,
    // and the generation need not change.
    if (retryAttempt_) {
        link_->Close();
        location_.clear();
        ++generation_;
    }
    retrying_ = false;
    retryAttempt_ = false;
    retryLocation_.clear();
}

// Another attempt, unseen by the program: it stays disconnected, and hears
// of the attempt only once the event is open.
void ClientConnection::RetryConnection() {
    // The timer keeps running during an attempt, so a tick that finds one still open is skipped
    // instead of opening the link twice.
    if (!retrying_ || retryAttempt_ || state_ != ClientSystem::kStateDisconnected)
        return;
    QString error;
    const std::optional<client::EventLocation> location = LocationOf(retryLocation_, &error);
    if (!location)
        return StopRetrying();
    retryAttempt_ = true;
    ++generation_;
    location_ = location->Text();
    link_->Open(*location, listener_.ConnectionFiles());
}

void ClientConnection::RetryOpened(EventUpdate update) {
    // The flags are cleared before Connecting is raised, so that a handler calling Disconnect
    // cancels an ordinary connecting client and not a retry. The connecting state is needed as
    // well, because LinkOpened ignores a load in any other.
    retryTimer_.stop();
    retrying_ = false;
    retryAttempt_ = false;
    state_ = ClientSystem::kStateConnecting;
    const quint64 attempt = ++generation_;
    listener_.RaiseConnecting();
    if (!StillCurrent(attempt))
        return;
    LinkOpened(std::move(update));
    // Handlers run inside LinkOpened and may have disconnected; the restoration is logged only if
    // the connection still stands.
    if (IsConnected())
        LogConnection(false, listener_.LastConnectionMessage());
}

// A server still out of reach is tried again quietly; one that answers but
// refuses the event for good ends the retrying.
void ClientConnection::RetryFailed(const QString& reason, bool unreachable) {
    retryAttempt_ = false;
    location_.clear();
    ++generation_;
    // The timer was never stopped, so the next tick makes the next attempt.
    if (unreachable)
        return;
    StopRetrying();
    const QString message = FailedText(reason);
    listener_.ConnectionMessage(message);
    LogConnection(true, message);
}

// ---- switching to another event --------------------------------------------------

void ClientConnection::BeginSwitch(const QString& server, int option) {
    // A newer choice replaces one still being opened, which frees the spare link for it.
    CancelSwitch();
    QString error;
    const QString named = ResolveEvent(server, &error);
    const std::optional<client::EventLocation> location =
        named.isEmpty() ? std::nullopt : LocationOf(named, &error);
    if (!location) {
        // Said from the event loop, as every outcome of a Connect is.
        const quint64 attempt = ++switchAttempt_;
        QMetaObject::invokeMethod(
            &context_,
            [this, attempt, error] {
                if (attempt == switchAttempt_ && IsConnected())
                    SwitchFailed(QString(), error);
            },
            Qt::QueuedConnection);
        return;
    }
    // Set before the message is posted and the link opened: PostMessage delivers only while
    // switching, and the spare link's reports are ignored otherwise.
    switching_ = true;
    switchLocation_ = location->Text();
    switchOption_ = option;
    PostMessage(
        ClientText("RES_CLIENT_OPENING_OTHER", "Opening %1; %2 stays connected until it is open.")
            .arg(switchLocation_, location_));
    spare_->Open(*location, listener_.ConnectionFiles());
}

void ClientConnection::CancelSwitch() {
    // Raised even when no switch is running, because a refusal queued by BeginSwitch has only this
    // number to be cancelled by.
    ++switchAttempt_;
    if (!switching_)
        return;
    switching_ = false;
    spare_->Close();
}

void ClientConnection::SwitchOpened(EventUpdate update) {
    if (!switching_)
        return;
    switching_ = false;
    ++switchAttempt_;
    const QString target = switchLocation_;
    // Read before Close, which always leaves the client disconnected.
    const bool wasConnected = IsConnected();
    // The working event goes (its log flushed), the opened link serves on.
    Close();
    // The closed link becomes the spare for the next switch. From here on the reports of the
    // opened link are those of the working one.
    std::swap(link_, spare_);
    listener_.LinkReplaced();
    if (wasConnected) {
        listener_.RaiseDisconnected();
        // A handler may have connected again meanwhile.
        if (state_ != ClientSystem::kStateDisconnected)
            return;
    }
    // Connected can only follow from the connecting state, so the program sees Disconnected,
    // Connecting and Connected in turn, although the new event is already open.
    state_ = ClientSystem::kStateConnecting;
    connectOption_ = switchOption_;
    location_ = target;
    const quint64 attempt = ++generation_;
    listener_.RaiseConnecting();
    if (StillCurrent(attempt))
        LinkOpened(std::move(update));
}

// `target`: the event as this client names it, or "" for a name that is no
// event (never quoted: it may hold a password).
void ClientConnection::SwitchFailed(const QString& target, const QString& reason) {
    switching_ = false;
    QString message = FailedText(reason);
    if (IsConnected() && target.isEmpty())
        message = ClientText("RES_CLIENT_OTHER_REFUSED",
                             "Still connected to %2: the chosen event cannot be opened: %1")
                      .arg(reason, location_);
    else if (IsConnected())
        message = ClientText("RES_CLIENT_OTHER_FAILED",
                             "Still connected to %3: %1 could not be opened: %2")
                      .arg(target, reason, location_);
    listener_.ConnectionMessage(message);
    LogConnection(true, message);
}

void ClientConnection::PostMessage(const QString& message) {
    // Queued messages of a switch that has since ended or been replaced are dropped, so "Opening"
    // cannot appear after its outcome.
    const quint64 attempt = switchAttempt_;
    QMetaObject::invokeMethod(
        &context_,
        [this, attempt, message] {
            if (attempt == switchAttempt_ && switching_)
                listener_.ConnectionMessage(message);
        },
        Qt::QueuedConnection);
}

// ---- following the connection -------------------------------------------------------

void ClientConnection::LinkUpdated(EventUpdate update) {
    if (!IsConnected())
        return;
    // Updates that overtake the first records wait in order of arrival; ReleaseHeldUpdates passes
    // them through here again.
    if (initialPending_) {
        heldUpdates_.append(std::move(update));
        return;
    }
    listener_.TakeUpdate(update);
}

void ClientConnection::LinkReachChanged(bool reachable, const QString& reason) {
    // Only the reachability changes: state, generation and loaded data stay, and the link goes on
    // trying to serve the same event.
    if (!IsConnected())
        return;
    listener_.ConnectionMessage(
        reachable ? ClientText("RES_CLIENT_REACHABLE", "The event %1 answers again.").arg(location_)
                  : ClientText("RES_CLIENT_UNREACHABLE",
                               "The event %1 cannot be reached: %2. Changes are refused "
                               "until it answers again.")
                        .arg(location_, reason));
    LogConnection(!reachable, listener_.LastConnectionMessage());
    listener_.RaiseOnlineChanged(reachable);
}

void ClientConnection::LinkGone(const QString& reason) {
    // Unlike a link out of reach, a link that is gone ends the connection, and no retrying is
    // started for it.
    if (!IsConnected())
        return;
    End(ClientText("RES_CLIENT_CONNECTION_LOST", "Connection lost: %1").arg(reason));
    LogConnection(true, listener_.LastConnectionMessage());
}

void ClientConnection::LogConnection(bool problem, const QString& message) const {
    const QString line = identity_.isEmpty() ? message : identity_ + QStringLiteral(": ") + message;
    if (problem)
        qCWarning(lcKavroConnection).noquote() << line;
    else
        qCInfo(lcKavroConnection).noquote() << line;
}

// ---- disconnecting -----------------------------------------------------------

void ClientConnection::Close() {
    // The listener is told while the link is still open and the state still connected, so that it
    // can finish its work with the event. ConnectionClosed follows once the link is closed.
    if (state_ == ClientSystem::kStateConnected)
        listener_.ConnectionClosing();
    link_->Close();
    location_.clear();
    listener_.ConnectionClosed();
    state_ = ClientSystem::kStateDisconnected;
    // Voids the queued calls of this connection, such as the delivery of its first records.
    ++generation_;
    initialPending_ = false;
    heldUpdates_.clear();
    retryAttempt_ = false;
}

void ClientConnection::StopTrying() {
    StopRetrying();
    CancelSwitch();
}

void ClientConnection::PostDisconnected() {
    // Queued, so that the program's handler does not run inside Disconnect or inside the report of
    // a link.
    QMetaObject::invokeMethod(
        &context_, [this] { listener_.RaiseDisconnected(); }, Qt::QueuedConnection);
}

void ClientConnection::End(const QString& message) {
    Close();
    listener_.ConnectionMessage(message);
    PostDisconnected();
}

void ClientConnection::Disconnect() {
    // Comes first in every state: a Disconnect also gives up the other event being opened.
    CancelSwitch();
    if (state_ == ClientSystem::kStateDisconnected) {
        // A client that is retrying counts as disconnected, yet something has to be ended, so the
        // program is told. Without a retry the call has no effect.
        if (!retrying_)
            return;
        StopRetrying();
        listener_.ConnectionMessage(ClientText("RES_CLIENT_DISCONNECTED", "Disconnected."));
        PostDisconnected();
        return;
    }
    // The program has not heard Connected yet, so a cancelled attempt ends with ConnectFailed
    // instead of Disconnected. The raised generation keeps a queued OpenConnection from running
    // afterwards.
    if (state_ == ClientSystem::kStateConnecting) {
        link_->Close();
        ++generation_;
        initialPending_ = false;
        heldUpdates_.clear();
        state_ = ClientSystem::kStateDisconnected;
        listener_.ConnectionMessage(
            ClientText("RES_CLIENT_CONNECT_CANCELLED", "Connection failed: cancelled."));
        QMetaObject::invokeMethod(
            &context_, [this] { listener_.RaiseConnectFailed(); }, Qt::QueuedConnection);
        return;
    }
    End(ClientText("RES_CLIENT_DISCONNECTED", "Disconnected."));
}

} // namespace kavro::client
