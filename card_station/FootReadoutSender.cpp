/*
 * Keeps foot readouts in a journal until the event has stored them. A fresh readout is journalled
 * first and then given to its channel, and the channel's answer either marks the entry registered
 * or leaves it pending. Pending entries are rebuilt from the journal and stored one at a time,
 * each stored answer starting the next, while a timer tries again after a refusal. The list of
 * records in flight ties answers to journal entries and keeps an entry from being handed over
 * twice.
 */
#include "FootReadoutSender.h"

#include "CardReaderSystem.h"
#include "CardRecord.h"
#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "LogCategories.h"
#include "PhysicalCardData.h"

#include <algorithm>

namespace kavro {

namespace {

// The record of a journal entry, as the reader gave it.
CardRecordPtr RecordOf(const JournalEntry& entry) {
    const PhysicalCardDataPtr readout = Client().NewReadout(
        entry.cardKind, entry.cardNumber, entry.startTime, entry.finishTime, entry.punches);
    if (!readout)
        return nullptr;
    if (readout->CardKind() == 1)
        return readout->Kind1Record();
    return readout->Kind0Record();
}

} // namespace

FootReadoutSender::FootReadoutSender(ReadoutJournal& journal, QObject* parent)
    : QObject(parent), journal_(journal), retry_(this) {
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &FootReadoutSender::FlushPending);
}

void FootReadoutSender::SetClientSystem(ClientSystem* client) {
    client_ = client;
    if (!client)
        return;
    connect(client, &ClientSystem::Connected, this, &FootReadoutSender::FlushPending,
            Qt::UniqueConnection);
    connect(client, &ClientSystem::OnlineChanged, this, &FootReadoutSender::ClientOnlineChanged,
            Qt::UniqueConnection);
    CardReaderSystem* readers = client->CardReaderSystem();
    if (!readers)
        return;
    for (CardReaderChannel* channel : {readers->ChannelA(), readers->ChannelB()})
        if (channel)
            connect(channel, &CardReaderChannel::Answered, this,
                    &FootReadoutSender::ChannelAnswered, Qt::UniqueConnection);
}

void FootReadoutSender::ClientOnlineChanged(bool online) {
    if (online)
        FlushPending();
}

bool FootReadoutSender::EventReady() const {
    return client_ && client_->State() == ClientSystem::kStateConnected && client_->IsOnline();
}

// Being connected is enough here, while EventReady also wants the client online, so a readout
// taken during an outage is still journalled under its event's name.
QString FootReadoutSender::EventName() const {
    if (!client_ || client_->State() != ClientSystem::kStateConnected)
        return {};
    return client_->EventSystem()->EventInfo()->EventName();
}

bool FootReadoutSender::IsInFlight(qint64 seq) const {
    return std::any_of(inFlight_.cbegin(), inFlight_.cend(),
                       [seq](const InFlight& sent) { return sent.seq == seq; });
}

// Kind 1 goes to channel B and every other kind to channel A, the same split RecordOf makes
// between the two record types.
CardReaderChannel* FootReadoutSender::ChannelOfKind(int cardKind) const {
    CardReaderSystem* readers = client_ ? client_->CardReaderSystem() : nullptr;
    if (!readers)
        return nullptr;
    return cardKind == 1 ? readers->ChannelB() : readers->ChannelA();
}

void FootReadoutSender::Send(const CardRecordPtr& record, CardReaderChannel* channel) {
    if (!record || !channel)
        return;
    // On the station's disk before the channel sees it.
    QString error;
    const qint64 seq = journal_.Record(*record, StationEvent::Foot, EventName(), false, &error);
    // Without a journal entry the readout still goes to the channel, but its answer finds nothing
    // in flight and is ignored, so it is not retried.
    if (seq == 0)
        qCWarning(lcKavroStore, "A Foot-O readout of card %d is not in the journal: %s",
                  record->CardNumber(), qUtf8Printable(error));
    else
        inFlight_.append({record, seq});
    emit PendingChanged(QString());
    channel->ProcessCardRecord(record);
}

void FootReadoutSender::ChannelAnswered(const CardRecordPtr& record, bool stored,
                                        const QString& reason) {
    const auto sent = std::find_if(inFlight_.begin(), inFlight_.end(),
                                   [&record](const InFlight& s) { return s.record == record; });
    if (sent == inFlight_.end())
        return; // a record this station did not hand over
    const qint64 seq = sent->seq;
    inFlight_.erase(sent);
    // Only the answer to the flushed entry frees the flush; an answer to a readout from Send
    // leaves it waiting.
    if (seq == flushing_)
        flushing_ = 0;
    if (stored) {
        QString error;
        if (!journal_.MarkRegistered(seq, &error))
            qCWarning(lcKavroStore, "The journal could not mark a readout as registered: %s",
                      qUtf8Printable(error));
        emit PendingChanged(QString());
        FlushPending();
        return;
    }
    qCInfo(lcKavroStore, "A Foot-O readout is kept pending: %s", qUtf8Printable(reason));
    emit PendingChanged(reason);
    // A running timer is left alone, so repeated refusals do not push the next try back. When the
    // event is not ready, its signals restart the flush instead.
    if (EventReady() && !retry_.isActive())
        retry_.start();
}

void FootReadoutSender::FlushPending() {
    if (!EventReady()) {
        // Connected and OnlineChanged start the next round.
        retry_.stop();
        return;
    }
    if (flushing_)
        return;
    for (const JournalEntry& entry : journal_.Pending(StationEvent::Foot, EventName())) {
        // A readout from Send stays pending in the journal until its answer comes, so without this
        // check it would be stored a second time.
        if (IsInFlight(entry.seq))
            continue;
        const CardRecordPtr record = RecordOf(entry);
        CardReaderChannel* channel = ChannelOfKind(entry.cardKind);
        if (!record || !channel)
            continue;
        // Both marks are set before the call, so an answer arriving during it already finds its
        // entry.
        flushing_ = entry.seq;
        inFlight_.append({record, entry.seq});
        channel->StoreCardRecord(record);
        return;
    }
    if (inFlight_.isEmpty())
        retry_.stop();
}

} // namespace kavro
