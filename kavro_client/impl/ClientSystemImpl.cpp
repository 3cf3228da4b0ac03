/*
 * Joins the parts of a client system: it takes what the connection has read, stores it in the
 * mirror, log, card lists and score side, and then raises the events the program listens to. Data
 * is always applied before records are delivered, so a handler sees the event as it is after the
 * update. Handlers may disconnect or switch events, which is why delivery compares the connection
 * generation as it goes. Closing a connection empties what was held of its event.
 */
#include "impl/ClientSystemImpl.h"

#include "impl/ScoreSystemImpl.h"
#include "settings/ClientSettings.h"
#include "text/ClientTexts.h"
#include "text/LineData.h"

#include <utility>

namespace kavro::client {

// The commit and output parts are given references to the connection, mirror and log, so they must
// stay declared after these in the class.
ClientSystemImpl::ClientSystemImpl(QObject* parent)
    : ClientSystem(parent), connection_(*this, *this), log_(this), events_(this), extra_(this),
      localData_(this, this), cardReaders_(this), commits_(connection_, events_.Mirror(), log_),
      output_(*this, *this, connection_, events_) {
    // The score course of the event connected at the time, as last read;
    // without one there is nothing to evaluate with.
    events_.Mirror().SetCalcParameterSource([this]() -> CalcParameterPtr {
        // Asked for at each evaluation, never remembered, and the course is copied into the
        // parameter, so a later update of the score side does not change one already handed out.
        const ScoreSide* side = CardScoreSide();
        return side ? std::make_shared<ScoreCalcParameter>(side->course) : nullptr;
    });
}

ClientSystemImpl::~ClientSystemImpl() {
    // Done here, while all members are still alive, because closing can call back into this object
    // through the listener functions.
    connection_.StopTrying();
    connection_.Close();
}

void ClientSystemImpl::Init(QWidget* ownerForm, const QString& identity, bool /*standardMode*/) {
    owner_ = ownerForm;
    identity_ = identity;
    config_.SetIdentity(identity);
    connection_.SetIdentity(identity);
    terminal_ = ClientSettings::TerminalName(identity);
    events_.Info().SetTerminalName(terminal_);
    QMetaObject::invokeMethod(
        this, [this] { emit Initialized(); }, Qt::QueuedConnection);
}

void ClientSystemImpl::Connect(const QString& server, int option) {
    connection_.Connect(server, option);
}

void ClientSystemImpl::Disconnect() {
    connection_.Disconnect();
}

QString ClientSystemImpl::Terminal() const {
    // The fallback serves calls made before Init has set the name.
    return terminal_.isEmpty() ? ClientSettings::TerminalName(identity_) : terminal_;
}

void ClientSystemImpl::ApplyUpdate(const EventUpdate& update, bool initial) {
    const ChangeSet& changes = update.changes;
    // A first load comes with the whole event made into a mirror already.
    if (update.mirror) {
        // The loaded event must be in place before Apply below, or the changes would be wiped out
        // with the old content. Its content is moved out of the update, so an update with a mirror
        // can be applied only once.
        events_.Mirror().Clear();
        events_.Mirror().TakeOver(std::move(*update.mirror));
    }
    events_.Mirror().Apply(changes);
    if (changes.header) {
        events_.Info().SetEventName(changes.header->name);
        extra_.SetEventCode(changes.header->code);
    }
    log_.AppendStored(changes.logLines);
    if (update.scoreSide)
        scoreSide_ = *update.scoreSide;
    localData_.List().Append(update.cardReads);
    // Readouts of a first load are added with false, later ones with true.
    events_.Cards().Add(update.readouts, !initial);
}

// The record lines come made with the update (FormatRecordLines) when they
// can, so that the window thread only hands them on.
void ClientSystemImpl::DeliverInitialData(const QList<ExtraRecordRow>& records,
                                          const QStringList& lines) {
    const quint64 generation = connection_.Generation();
    events_.RaiseFinishInitData();
    // Lines are matched to records by position, so they are used only when the counts agree. With
    // 3 records and 3 lines, the lines go out as they are; with 3 records and none, each line is
    // made here.
    const bool formatted = lines.size() == records.size();
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!StillCurrent(generation))
            return;
        const ExtraRecordRow& record = records[i];
        if (extra_.IsRegistered(record.className))
            emit events_.Changes().GotExtraChangesData(
                record.className, formatted ? lines[i] : RecordLineData(record), true);
    }
    // Checked once more because the handler of the last record may have ended the connection too.
    if (StillCurrent(generation))
        events_.RaiseFinishRefresh();
}

void ClientSystemImpl::DeliverRecords(const QList<ExtraRecordRow>& records) {
    const quint64 generation = connection_.Generation();
    for (const ExtraRecordRow& record : records) {
        if (!extra_.IsRegistered(record.className))
            continue;
        emit events_.Changes().GotExtraChangesData(record.className, RecordLineData(record), false);
        if (!StillCurrent(generation))
            return;
    }
    events_.RaiseFinishRefresh();
}

// ---- following the event -----------------------------------------------------

QList<FileRequest> ClientSystemImpl::RegisteredFiles() const {
    return extra_.Requests();
}

QStringList ClientSystemImpl::TakeFirstLoad(const EventUpdate& update) {
    ApplyUpdate(update, true);
    return update.files ? extra_.Load(*update.files, update.decodedFiles) : QStringList();
}

QString ClientSystemImpl::LoadedEventName() {
    return events_.Info().EventName();
}

void ClientSystemImpl::TakeUpdate(const EventUpdate& update) {
    ApplyUpdate(update, false);
    // Changed files mean a full replay: all records go out as initial data, and the return keeps
    // those in this update from being raised a second time as new.
    if (update.files) {
        const QStringList problems = extra_.Load(*update.files, update.decodedFiles);
        if (!problems.isEmpty())
            SetMessage(problems.join(u' '));
        return DeliverInitialData(update.allRecords, update.allRecordLines);
    }
    // An update that brings, say, only log lines is applied silently, without a refresh.
    if (update.changes.HasDataChanges() || !update.changes.records.isEmpty())
        DeliverRecords(update.changes.records);
}

void ClientSystemImpl::FilesChanged() {
    if (IsConnected())
        connection_.Link().SetFiles(RegisteredFiles());
}

// ---- card data -----------------------------------------------------------------

const EventMirror& ClientSystemImpl::CardMirror() const {
    return const_cast<EventSystemImpl&>(events_).Mirror();
}

const ScoreSide* ClientSystemImpl::CardScoreSide() const {
    // Null whenever there is no connection, even if a score side is still held; callers must test
    // for it.
    return IsConnected() && scoreSide_ ? &*scoreSide_ : nullptr;
}

// ---- disconnecting -----------------------------------------------------------

void ClientSystemImpl::ConnectionClosed() {
    events_.Cards().Clear();
    localData_.List().Clear();
    scoreSide_.reset();
    events_.Mirror().Clear();
    log_.ClearStored();
}

void ClientSystemImpl::DisconnectAfterError() {
    if (IsConnected())
        connection_.End(
            ClientText("RES_CLIENT_DISCONNECTED_AFTER_ERROR", "Disconnected after a data error."));
}

bool ClientSystemImpl::CanTerminate() const {
    return events_.Changes().PendingCount() == 0;
}

void ClientSystemImpl::PrepareTerminate() {
    // Retrying stops first, so that no new connection opens during the shutdown. The log is
    // flushed while the link is still there to store its last lines.
    connection_.StopTrying();
    log_.Flush();
    connection_.Close();
}

// ---- messages ------------------------------------------------------------------

void ClientSystemImpl::SetMessage(const QString& message) {
    // Stored before the signal, so that a handler which asks for LastMessage gets this same text.
    message_ = message;
    emit MessageChanged(message);
}

} // namespace kavro::client
