// Connecting a client system: opening its event, retrying a server that
// cannot be reached, switching to another event while connected, and the
// reports of its links.

#include "impl/ClientSystemImpl.h"
#include "settings/ClientSettings.h"

#include "LogCategories.h"
#include "results/LiveResultList.h"
#include "store/SqlConnection.h"
#include "text/ClientTexts.h"

namespace kavro::client {

namespace {

const QString kEventKey = QStringLiteral("Event");
const QString kRecentKey = QStringLiteral("Recent%1");
const QString kEventVariable = QStringLiteral("KAVRO_EVENT");

QString FailedText(const QString& reason) {
    return ClientText("RES_CLIENT_CONNECT_FAILED", "Connection failed: %1").arg(reason);
}

} // namespace

// The reports object comes first because the link takes its address, and is then told its link so
// that each report can name its sender. The link gets a bare pointer while linkReports_ keeps
// ownership, so an entry there must outlive its link.
std::unique_ptr<EventLink> ClientSystemImpl::NewLink() {
    auto reports = std::make_unique<LinkReports>(*this);
    auto link = std::make_unique<EventLink>(reports.get());
    reports->link = link.get();
    linkReports_.push_back(std::move(reports));
    return link;
}

// ---- the links' reports ----------------------------------------------------------

void ClientSystemImpl::Opened(EventLink* link, EventUpdate update) {
    // A link's role is judged when the report arrives, since SwitchOpened exchanges link_ and
    // spare_. The retry test must stand before the plain one: both concern link_, and only
    // retryAttempt_ tells them apart.
    if (link == spare_.get())
        SwitchOpened(std::move(update));
    else if (link == link_.get() && retryAttempt_)
        RetryOpened(std::move(update));
    else if (link == link_.get())
        LinkOpened(std::move(update));
}

void ClientSystemImpl::OpenFailed(EventLink* link, const QString& reason, bool unreachable) {
    // A failure of the spare link after its switch was cancelled matches no branch and is dropped.
    if (link == spare_.get() && switching_)
        SwitchFailed(switchLocation_, reason);
    else if (link == link_.get() && retryAttempt_)
        RetryFailed(reason, unreachable);
    else if (link == link_.get())
        LinkOpenFailed(reason, unreachable);
}

void ClientSystemImpl::Updated(EventLink* link, EventUpdate update) {
    // After a switch the former link is the spare, so updates it still reports are ignored here;
    // the same test guards ReachChanged and Gone.
    if (link == link_.get())
        LinkUpdated(std::move(update));
}

void ClientSystemImpl::ReachChanged(EventLink* link, bool reachable, const QString& reason) {
    if (link == link_.get())
        LinkReachChanged(reachable, reason);
}

void ClientSystemImpl::Gone(EventLink* link, const QString& reason) {
    if (link == link_.get())
        LinkGone(reason);
}

// ---- connecting ------------------------------------------------------------

QString ClientSystemImpl::ResolveEvent(const QString& server, QString* error) const {
    if (!server.isEmpty())
        return server;
    // The event of this session goes before the stored one: after opening A, Connect("") means A
    // again even if the settings name B. The environment variable counts only when all the others
    // are empty.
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

std::optional<client::EventLocation> ClientSystemImpl::LocationOf(const QString& named,
                                                                  QString* error) const {
    auto location = EventLocation::Parse(named, error);
    if (!location)
        return std::nullopt;
    // Set before the location is handed out, so both the text made from it and the link that opens
    // it get the read-only access.
    if (readOnly_)
        location->access = EventLocation::Access::ReadOnly;
    location->applicationName = ApplicationName(Terminal());
    return location;
}

void ClientSystemImpl::Connect(const QString& server, int option) {
    // A second Connect during an attempt is dropped, not queued; its server is not remembered.
    if (state_ == kStateConnecting)
        return;
    if (state_ == kStateConnected)
        return BeginSwitch(server, option);
    // Both calls stand before the attempt number is taken: StopRetrying may raise generation_
    // itself, and a number taken earlier would then be out of date in the queued call.
    StopRetrying();
    CancelSwitch();
    state_ = kStateConnecting;
    connectOption_ = option;
    const quint64 attempt = ++generation_;
    // Queued so that Connect returns before any signal is sent. A Disconnect made in the meantime
    // raises generation_, and the call then does nothing.
    QMetaObject::invokeMethod(
        this,
        [this, attempt, server] {
            if (!StillCurrent(attempt))
                return;
            // A handler of Connecting may call Disconnect, so the attempt is checked once more
            // before the link is opened.
            emit Connecting();
            if (StillCurrent(attempt))
                OpenConnection(attempt, server);
        },
        Qt::QueuedConnection);
}

// `retry`: the server could not be reached; the client tries again by itself.
void ClientSystemImpl::FailConnection(const QString& reason, bool retry) {
    link_->Close();
    // Copied before it is cleared, because StartRetrying needs the location of the event that
    // failed.
    const QString location = location_;
    location_.clear();
    state_ = kStateDisconnected;
    ++generation_;
    // Retrying starts before ConnectFailed is sent, so a handler that calls Connect or Disconnect
    // finds it under way and can stop it.
    if (retry)
        StartRetrying(location);
    const QString message = retry
                                ? ClientText("RES_CLIENT_CONNECT_RETRYING",
                                             "Connection failed, trying again every %2 seconds: %1")
                                      .arg(reason, QString::number(kRetryMs / 1000))
                                : FailedText(reason);
    SetMessage(message);
    LogConnection(true, message);
    emit ConnectFailed();
}

QList<FileRequest> ClientSystemImpl::RegisteredFiles() const {
    return extra_.Requests();
}

void ClientSystemImpl::OpenConnection(quint64 /*attempt*/, const QString& server) {
    QString error;
    // An empty name means that no source gave an event. This failure and an unparsable name are
    // never retried, since waiting would not change them.
    const QString named = ResolveEvent(server, &error);
    if (named.isEmpty())
        return FailConnection(error, false);
    const std::optional<client::EventLocation> location = LocationOf(named, &error);
    if (!location)
        return FailConnection(error, false);
    location_ = location->Text();
    // A chosen event becomes the event of Connect("") only once it is open.
    if (!(connectOption_ & kConnectRemember))
        lastLocation_ = location_;
    link_->Open(*location, RegisteredFiles());
}

void ClientSystemImpl::LinkOpenFailed(const QString& reason, bool unreachable) {
    // An open that was cancelled may still report its failure; by then the state is no longer
    // connecting and the report is ignored.
    if (state_ != kStateConnecting)
        return;
    // An event the official has just chosen is not waited for: the choice
    // can be made again. Nor is an event only read by a tool.
    FailConnection(reason, unreachable && !readOnly_ && !(connectOption_ & kConnectRemember));
}

// The common end of a first connection, a retry and a switch. RetryOpened and SwitchOpened set
// kStateConnecting themselves beforehand, because the check below turns away any other state.
void ClientSystemImpl::LinkOpened(EventUpdate update) {
    if (state_ != kStateConnecting)
        return;
    const quint64 attempt = generation_;
    // Applied before the state changes and Connected is sent: the message below takes the event's
    // name from events_, and handlers can already read the event.
    ApplyUpdate(update, true);
    const QStringList problems =
        update.files ? extra_.Load(*update.files, update.decodedFiles) : QStringList();
    state_ = kStateConnected;
    lastLocation_ = location_;
    if (!readOnly_) {
        // The chosen event is stored only here, once it is open, so a choice that failed never
        // replaces the stored one. A failed write of the settings does not undo the connection.
        if (connectOption_ & kConnectRemember) {
            QString ignored;
            ClientSettings::SetValue(identity_, kEventKey, location_, &ignored);
        }
        AddRecentEvent(location_);
    }
    // Problems with the extra files do not prevent the connection; their texts take the place of
    // the "Connected" message.
    SetMessage(problems.isEmpty() ? ClientText("RES_CLIENT_CONNECTED", "Connected to %1 (%2).")
                                        .arg(events_.Info().EventName(), location_)
                                  : problems.join(u' '));

    // The handlers may disconnect or connect elsewhere, in which case the initial data must not be
    // queued.
    emit Connected();
    if (!StillCurrent(attempt))
        return;
    // The data follow in a turn of the event loop of their own; updates that
    // come meanwhile wait for them.
    initialPending_ = true;
    // The records are moved into the call, not copied, and it is mutable so that they can be moved
    // on to FreeElsewhere after delivery.
    QMetaObject::invokeMethod(
        this,
        [this, attempt, records = std::move(update.allRecords),
         lines = std::move(update.allRecordLines)]() mutable {
            if (!StillCurrent(attempt))
                return;
            // Cleared before ReleaseHeldUpdates, whose loop does not run while it is set.
            initialPending_ = false;
            DeliverInitialData(records, lines);
            link_->FreeElsewhere(std::make_pair(std::move(records), std::move(lines)));
            ReleaseHeldUpdates(attempt);
        },
        Qt::QueuedConnection);
}

void ClientSystemImpl::ReleaseHeldUpdates(quint64 attempt) {
    // The conditions are tested again before each update, since applying one may end the
    // connection. Updates are taken oldest first, and each leaves the list before it is applied.
    while (!heldUpdates_.isEmpty() && StillCurrent(attempt) && !initialPending_)
        LinkUpdated(heldUpdates_.takeFirst());
}

// The identity's list of recent events, newest first, rewritten only when
// its order changes.
void ClientSystemImpl::AddRecentEvent(const QString& location) {
    QStringList stored;
    for (int i = 0; i < kRecentEvents; ++i)
        stored.append(ClientSettings::Value(identity_, kRecentKey.arg(i + 1)));
    // With three places holding A, B, C, opening B gives B, A, C and writes the first two only;
    // opening D gives D, A, B, and C drops out. Removing the location first keeps it from
    // appearing twice, and value() gives an empty string for places past the end.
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

QStringList ClientSystemImpl::RecentEvents() const {
    // The session's event comes first, then the configured one, then the stored list, each
    // location once by exact text. The result can therefore be up to two longer than
    // kRecentEvents.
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

// ---- retrying ----------------------------------------------------------------

void ClientSystemImpl::StartRetrying(const QString& location) {
    // retrying_ lasts from the first failure until the retrying ends; retryAttempt_ is set only
    // while one open is running. RetryConnection needs the first set and the second clear.
    retrying_ = true;
    retryAttempt_ = false;
    retryLocation_ = location;
    retryTimer_.start();
}

void ClientSystemImpl::StopRetrying() {
    retryTimer_.stop();
    // Only a running attempt has opened link_ and set location_; between attempts there is nothing
    // to close. Raising generation_ outdates whatever was begun under the old number.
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
void ClientSystemImpl::RetryConnection() {
    // An attempt still waiting for its answer is left alone, so two attempts never open link_ at
    // the same time.
    if (!retrying_ || retryAttempt_ || state_ != kStateDisconnected)
        return;
    QString error;
    const std::optional<client::EventLocation> location = LocationOf(retryLocation_, &error);
    if (!location)
        return StopRetrying();
    retryAttempt_ = true;
    ++generation_;
    location_ = location->Text();
    link_->Open(*location, RegisteredFiles());
}

void ClientSystemImpl::RetryOpened(EventUpdate update) {
    // The flags are cleared before Connecting is sent. A handler that calls Disconnect then meets
    // an ordinary connecting state, and the program sees the same signals as after its own
    // Connect.
    retryTimer_.stop();
    retrying_ = false;
    retryAttempt_ = false;
    state_ = kStateConnecting;
    const quint64 attempt = ++generation_;
    emit Connecting();
    if (!StillCurrent(attempt))
        return;
    LinkOpened(std::move(update));
    // A handler of Connected may have disconnected already, so success is logged only if the
    // connection still stands.
    if (IsConnected())
        LogConnection(false, message_);
}

// A server still out of reach is tried again quietly; one that answers but
// refuses the event for good ends the retrying.
void ClientSystemImpl::RetryFailed(const QString& reason, bool unreachable) {
    // With an unreachable server retrying_ and retryLocation_ stay set for the next attempt.
    // Clearing this flag first also keeps StopRetrying below from closing the link and raising
    // generation_ a second time.
    retryAttempt_ = false;
    location_.clear();
    ++generation_;
    if (unreachable)
        return;
    StopRetrying();
    const QString message = FailedText(reason);
    SetMessage(message);
    LogConnection(true, message);
}

// ---- switching to another event --------------------------------------------------

void ClientSystemImpl::BeginSwitch(const QString& server, int option) {
    // A newer choice replaces one still being opened. The working connection on link_ is not
    // touched here: the other event is opened on spare_.
    CancelSwitch();
    QString error;
    const QString named = ResolveEvent(server, &error);
    const std::optional<client::EventLocation> location =
        named.isEmpty() ? std::nullopt : LocationOf(named, &error);
    // The number taken here lets a later Connect or Disconnect silence the refusal, as both call
    // CancelSwitch, which raises switchAttempt_.
    if (!location) {
        // Said from the event loop, as every outcome of a Connect is.
        const quint64 attempt = ++switchAttempt_;
        QMetaObject::invokeMethod(
            this,
            [this, attempt, error] {
                if (attempt == switchAttempt_ && IsConnected())
                    SwitchFailed(QString(), error);
            },
            Qt::QueuedConnection);
        return;
    }
    switching_ = true;
    switchLocation_ = location->Text();
    switchOption_ = option;
    // Must follow the setting of switching_ and the raised switchAttempt_, which the posted
    // message is checked against.
    PostMessage(
        ClientText("RES_CLIENT_OPENING_OTHER", "Opening %1; %2 stays connected until it is open.")
            .arg(switchLocation_, location_));
    spare_->Open(*location, RegisteredFiles());
}

void ClientSystemImpl::CancelSwitch() {
    // Raised even when no switch is running, because a refused name may still have its message
    // queued while switching_ is false.
    ++switchAttempt_;
    if (!switching_)
        return;
    switching_ = false;
    spare_->Close();
}

void ClientSystemImpl::SwitchOpened(EventUpdate update) {
    if (!switching_)
        return;
    switching_ = false;
    ++switchAttempt_;
    const QString target = switchLocation_;
    // Noted before CloseConnection ends the connection; Disconnected is sent only if there was one
    // to lose.
    const bool wasConnected = IsConnected();
    // The working event goes (its log flushed), the opened link serves on.
    CloseConnection();
    // From here the opened link passes the link_ tests of the reports, and the closed one becomes
    // the spare for the next switch.
    std::swap(link_, spare_);
    // The list kept current belongs to the link's thread; the jobs still
    // queued on the other link keep the one they hold.
    liveResults_ = std::make_shared<LiveResultList>();
    if (wasConnected) {
        emit Disconnected();
        // A handler may have connected again meanwhile.
        if (state_ != kStateDisconnected)
            return;
    }
    // The program sees Disconnected, Connecting and Connected, as if it had changed events itself.
    // switchOption_ takes effect only now, so LinkOpened remembers the event if this choice asked
    // for it.
    state_ = kStateConnecting;
    connectOption_ = switchOption_;
    location_ = target;
    const quint64 attempt = ++generation_;
    emit Connecting();
    if (StillCurrent(attempt))
        LinkOpened(std::move(update));
}

// `target`: the event as this client names it, or "" for a name that is no
// event (never quoted: it may hold a password).
void ClientSystemImpl::SwitchFailed(const QString& target, const QString& reason) {
    switching_ = false;
    QString message = FailedText(reason);
    // Without a working event the plain failure text stands. The numbered places let a translation
    // reorder the parts, so the arguments follow the numbers and not the sentence.
    if (IsConnected() && target.isEmpty())
        message = ClientText("RES_CLIENT_OTHER_REFUSED",
                             "Still connected to %2: the chosen event cannot be opened: %1")
                      .arg(reason, location_);
    else if (IsConnected())
        message = ClientText("RES_CLIENT_OTHER_FAILED",
                             "Still connected to %3: %1 could not be opened: %2")
                      .arg(target, reason, location_);
    SetMessage(message);
    LogConnection(true, message);
}

void ClientSystemImpl::PostMessage(const QString& message) {
    const quint64 attempt = switchAttempt_;
    QMetaObject::invokeMethod(
        this,
        [this, attempt, message] {
            // Both tests are needed: SwitchFailed ends a switch without raising the number, and
            // switching_ may already belong to a newer switch.
            if (attempt == switchAttempt_ && switching_)
                SetMessage(message);
        },
        Qt::QueuedConnection);
}

// ---- following the connection -------------------------------------------------------

void ClientSystemImpl::LinkReachChanged(bool reachable, const QString& reason) {
    if (!IsConnected())
        return;
    // An unreachable event is still a connection: state_ stays connected, and only the message,
    // the log and OnlineChanged tell of it.
    SetMessage(
        reachable ? ClientText("RES_CLIENT_REACHABLE", "The event %1 answers again.").arg(location_)
                  : ClientText("RES_CLIENT_UNREACHABLE",
                               "The event %1 cannot be reached: %2. Changes are refused "
                               "until it answers again.")
                        .arg(location_, reason));
    LogConnection(!reachable, message_);
    emit OnlineChanged(reachable);
}

void ClientSystemImpl::LinkGone(const QString& reason) {
    if (!IsConnected())
        return;
    EndConnection(ClientText("RES_CLIENT_CONNECTION_LOST", "Connection lost: %1").arg(reason));
    LogConnection(true, message_);
}

void ClientSystemImpl::LogConnection(bool problem, const QString& message) const {
    // With the identity "desk" the line reads "desk: Disconnected."; without one it is the message
    // alone.
    const QString line = identity_.isEmpty() ? message : identity_ + QStringLiteral(": ") + message;
    if (problem)
        qCWarning(lcKavroConnection).noquote() << line;
    else
        qCInfo(lcKavroConnection).noquote() << line;
}

// ---- disconnecting -----------------------------------------------------------

void ClientSystemImpl::Disconnect() {
    // Done in every state, so no opened spare link can later take over after the program has
    // disconnected.
    CancelSwitch();
    if (state_ == kStateDisconnected) {
        // The program already counts as disconnected here, but a retry could still connect it;
        // ending that is announced like a disconnection.
        if (!retrying_)
            return;
        StopRetrying();
        SetMessage(ClientText("RES_CLIENT_DISCONNECTED", "Disconnected."));
        PostDisconnected();
        return;
    }
    if (state_ == kStateConnecting) {
        link_->Close();
        // Outdates the queued opening of the link, so a Disconnect right after Connect opens
        // nothing.
        ++generation_;
        initialPending_ = false;
        heldUpdates_.clear();
        state_ = kStateDisconnected;
        SetMessage(ClientText("RES_CLIENT_CONNECT_CANCELLED", "Connection failed: cancelled."));
        // The attempt ends with ConnectFailed, not Disconnected, and is queued so that it arrives
        // after Disconnect has returned.
        QMetaObject::invokeMethod(
            this, [this] { emit ConnectFailed(); }, Qt::QueuedConnection);
        return;
    }
    EndConnection(ClientText("RES_CLIENT_DISCONNECTED", "Disconnected."));
}

} // namespace kavro::client
