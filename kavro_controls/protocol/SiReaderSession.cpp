/*
 * Drives an SI station from the opening of the port to finished readouts, as a state machine moved
 * on by received frames and by time. The station is first set to direct mode, then its settings
 * are checked, and from then on insertion messages start card reads. Feed and Tick both pass their
 * frames through HandleAll, which ends by checking whether damaged blocks must be asked for again.
 * A read lives in card_ from insertion until Finish or FailRead clears it, and deadline_ holds the
 * limit of the current wait. Start must run first, and is also the way out of the failed state.
 */
#include "SiReaderSession.h"

namespace kavro::reader {

namespace {

constexpr quint8 kDirectMode = 0x4D;
constexpr quint8 kAllBlocks = 0x08; // E1/EF block number asking for all punch blocks

// The cast keeps bytes from 0x80 up from turning negative where char is signed, which would spoil
// the shifts and comparisons below. The index must be in range, so callers check the size first.
quint8 At(const QByteArray& bytes, int index) {
    return static_cast<quint8>(bytes.at(index));
}

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

ReaderEvent Event(ReaderEvent::Type type, int cardNumber = 0) {
    ReaderEvent event;
    event.type = type;
    event.cardNumber = cardNumber;
    return event;
}

// Pads the code to four digits: 31 gives "station 0031".
QString StationText(int code) {
    return QStringLiteral("station %1").arg(code, 4, 10, QLatin1Char('0'));
}

// The data length of a reply to a read command: station code, block number
// (not for SI-Card 5), and the block.
int ReplyLength(quint8 command) {
    // With 128-byte blocks this is 130 for SI-Card 5 and 131 for the other cards.
    return command == kSiReadCard5 ? 2 + kSiBlockSize : 3 + kSiBlockSize;
}

} // namespace

SiReaderSession::SiReaderSession(ClockOfDay clock) : clock_(std::move(clock)) {}

// Counts the attempt as well as sending it, so the first send from Start is one of the kStartTries
// that Tick allows.
void SiReaderSession::SendDirect(qint64 nowMs, ReaderOutput* output) {
    output->send += static_cast<char>(kSiWake);
    output->send += MakeSiFrame(kSiSetDirect, Bytes({kDirectMode}));
    state_ = State::WaitDirect;
    deadline_ = nowMs + kAnswerMs;
    ++startTries_;
}

ReaderOutput SiReaderSession::Start(qint64 nowMs) {
    ReaderOutput output;
    card_.reset();
    startTries_ = 0;
    SendDirect(nowMs, &output);
    return output;
}

ReaderOutput SiReaderSession::Feed(QByteArrayView bytes, qint64 nowMs) {
    ReaderOutput output;
    // An empty chunk must not count as line activity, or it would put off the retry that waits for
    // the line to go quiet.
    if (!bytes.isEmpty())
        lastByteMs_ = nowMs;
    HandleAll(reader_.Feed(bytes, nowMs), nowMs, &output);
    return output;
}

void SiReaderSession::HandleAll(const QList<SiFrame>& frames, qint64 nowMs, ReaderOutput* output) {
    for (const SiFrame& frame : frames)
        Handle(frame, nowMs, output);
    // Checked after the whole batch, so that good blocks arriving together with a damaged one are
    // stored before anything is asked for again. It also runs when there are no frames, which lets
    // Tick start a retry on time alone.
    if (RetryDue(nowMs))
        AskAgain(nowMs, output);
}

// Tells whether the blocks still pending should be asked for again. For a command expecting 3
// blocks, 2 taken and 1 damaged make 3, so the retry is due at once. If the damaged frame could
// not be counted as a reply, the quiet line decides instead, so that the new command does not
// cross blocks still on their way.
bool SiReaderSession::RetryDue(qint64 nowMs) const {
    if (state_ != State::Reading || !card_ || card_->pending.isEmpty())
        return false;
    const CardInRead& card = *card_;
    // Every reply of the last command is in or came damaged ...
    if (card.damaged > 0 && card.taken + card.damaged >= card.expected)
        return true;
    // ... or a frame came damaged and nothing more has come since.
    return card.garbled && nowMs - lastByteMs_ >= FrameBuffer::kLineQuietMs;
}

ReaderOutput SiReaderSession::Tick(qint64 nowMs) {
    ReaderOutput output;
    // Comes before the deadline check: a retry started here moves deadline_ forward, and the read
    // is then not failed as unanswered in the same call.
    HandleAll(reader_.Expire(nowMs), nowMs, &output);
    if (nowMs < deadline_)
        return output;
    switch (state_) {
    case State::WaitDirect:
        if (startTries_ < kStartTries)
            SendDirect(nowMs, &output);
        else
            FailStation(StationFault::NoAnswer, QString(), &output);
        break;
    // Unlike the direct mode command, the settings request is not repeated.
    case State::WaitSettings:
        FailStation(StationFault::NoAnswer, QString(), &output);
        break;
    case State::Reading:
        FailRead(ReadFault::NoReply, QString(), &output);
        break;
    // The other states wait for nothing, so a deadline left over from an earlier step has no
    // effect in them.
    default:
        break;
    }
    return output;
}

void SiReaderSession::Handle(const SiFrame& frame, qint64 nowMs, ReaderOutput* output) {
    // Outside a read, damage is dropped without an answer, and the start-up deadlines in Tick deal
    // with the missing reply.
    if (frame.damaged) {
        if (state_ == State::Reading && card_)
            NoteDamage(frame);
        return;
    }
    switch (state_) {
    case State::WaitDirect:
        if (frame.command == kSiSetDirect && frame.data.size() >= 2) {
            // High byte first: 00 1F is station 31.
            stationCode_ = At(frame.data, 0) << 8 | At(frame.data, 1);
            output->send += MakeSiFrame(kSiReadSettings, Bytes({0x00, kSiSettingsSize}));
            state_ = State::WaitSettings;
            deadline_ = nowMs + kAnswerMs;
        }
        return;
    case State::WaitSettings:
        if (frame.command == kSiReadSettings)
            HandleSettings(frame, output);
        return;
    // Card messages count only once the settings have been accepted; in a failed state they are
    // ignored.
    case State::Ready:
    case State::Reading:
        break;
    default:
        return;
    }
    switch (frame.command) {
    case kSiCard5Inserted:
    case kSiCard6Inserted:
    case kSiCard8Inserted:
        HandleInserted(frame, nowMs, output);
        break;
    case kSiCardRemoved:
        if (state_ == State::Reading)
            FailRead(ReadFault::CardRemoved, QString(), output);
        break;
    case kSiNak:
        if (state_ == State::Reading)
            FailRead(ReadFault::Refused, QString(), output);
        break;
    case kSiReadCard5:
    case kSiReadCard6:
    case kSiReadCard8:
        // The command must match that of the current card, so a late reply to a read of another
        // card family is not taken for one of its blocks.
        if (state_ == State::Reading && card_ && frame.command == card_->command)
            HandleBlock(frame, nowMs, output);
        break;
    default:
        break; // other station messages carry nothing for a read-out
    }
}

void SiReaderSession::HandleSettings(const SiFrame& frame, ReaderOutput* output) {
    // Station code, then (in most firmware) the start address, then the bytes.
    const int skip = frame.data.size() >= 3 + kSiSettingsSize ? 3 : 2;
    const QByteArray settings = frame.data.mid(skip);
    // At least 117 bytes are needed to reach the protocol byte at 0x74; the mode byte at 0x71 lies
    // before it, so one check covers both.
    if (settings.size() <= kSiProtocolAt) {
        FailStation(StationFault::NoAnswer, QStringLiteral("short settings reply"), output);
        return;
    }
    if (At(settings, kSiModeAt) != kSiModeReadOut) {
        FailStation(StationFault::NotReadOut,
                    QStringLiteral("mode %1").arg(At(settings, kSiModeAt), 2, 16, QLatin1Char('0')),
                    output);
        return;
    }
    if (!(At(settings, kSiProtocolAt) & kSiExtendedBit)) {
        FailStation(StationFault::NotExtended, QString(), output);
        return;
    }
    state_ = State::Ready;
    ReaderEvent ready = Event(ReaderEvent::Type::Ready);
    ready.detail = QStringLiteral("SI %1").arg(StationText(stationCode_));
    output->Add(ready);
}

void SiReaderSession::HandleInserted(const SiFrame& frame, qint64 nowMs, ReaderOutput* output) {
    if (frame.data.size() < 6)
        return;
    // A new card during a read means the old one is gone. It must be reported before card_ is
    // replaced, since FailRead takes the card number from there.
    if (state_ == State::Reading)
        FailRead(ReadFault::CardRemoved, QString(), output);
    CardInRead card;
    const QByteArray& d = frame.data;
    if (frame.command == kSiCard5Inserted) {
        card.family = SiFamily::Card5;
        const int series = At(d, 3);
        const int number = At(d, 4) << 8 | At(d, 5);
        // Series 0 and 1 add nothing to the number, higher ones do: series 3 with number 1234
        // gives 301234.
        card.number = series >= 2 ? series * 100000 + number : number;
    } else {
        card.family = frame.command == kSiCard6Inserted ? SiFamily::Card6 : SiFamily::Card8;
        // Byte 2 is part of the number for SI-Card 6 alone; the other family uses the three bytes
        // after it.
        const int first = frame.command == kSiCard6Inserted ? At(d, 2) << 24 : 0;
        card.number = first | At(d, 3) << 16 | At(d, 4) << 8 | At(d, 5);
    }
    card_ = card;
    state_ = State::Reading;
    output->Add(Event(ReaderEvent::Type::CardInserted, card.number));
    switch (card.family) {
    case SiFamily::Card5:
        AskForBlocks(kSiReadCard5, 0, {0}, nowMs, output);
        break;
    case SiFamily::Card6:
        AskForBlocks(kSiReadCard6, kAllBlocks, {0, 6, 7}, nowMs, output);
        break;
    case SiFamily::Card8:
        // For other numbers block 0 is read alone first, since its type nibble decides which
        // further blocks are needed.
        if (IsSiCard10Number(card.number))
            AskForBlocks(kSiReadCard8, kAllBlocks, {0, 4, 5, 6, 7}, nowMs, output);
        else
            AskForBlocks(kSiReadCard8, 0, {0}, nowMs, output);
        break;
    }
}

// Sends one read command and starts its count of replies afresh. The blocks already held, the
// queue and the retry count belong to the card and stay as they are. card_ must be set.
void SiReaderSession::AskForBlocks(quint8 command, quint8 blockNumber, QList<int> blocks,
                                   qint64 nowMs, ReaderOutput* output) {
    CardInRead& card = *card_;
    card.command = command;
    // Taken before the list is moved from.
    card.expected = static_cast<int>(blocks.size());
    card.pending = std::move(blocks);
    card.taken = 0;
    card.damaged = 0;
    card.garbled = false;
    // SI-Card 5 is read whole, without a block number.
    output->send +=
        MakeSiFrame(command, command == kSiReadCard5 ? QByteArray() : Bytes({blockNumber}));
    deadline_ = nowMs + kCardReplyMs;
}

void SiReaderSession::NoteDamage(const SiFrame& frame) {
    CardInRead& card = *card_;
    card.garbled = true;
    // Counted as a reply only when the header fits one. A damaged header may give a wrong command
    // or length, and then just garbled is set and the retry waits for a quiet line.
    if (frame.command == card.command && frame.length == ReplyLength(card.command))
        ++card.damaged;
}

// Asks again for the pending blocks that the card needs, or goes on when none of them matter. If
// block 5 of a read-all came damaged but block 0 shows punches in block 4 alone, nothing is
// missing and the card can be decoded.
void SiReaderSession::AskAgain(qint64 nowMs, ReaderOutput* output) {
    CardInRead& card = *card_;
    // Once block 0 is known, the blocks of a read-all command that hold no
    // punches of this card are not asked for.
    QList<int> missing;
    for (int block : std::as_const(card.pending))
        if (!card.blocks.contains(0) || card.needed.contains(block))
            missing.append(block);
    card.pending.clear();
    if (missing.isEmpty()) {
        AskForNext(nowMs, output);
        return;
    }
    // The count runs over the whole card, not per block, so several bad blocks share the same
    // allowance.
    if (card.retries >= kReadRetries) {
        FailRead(ReadFault::DamagedReply, QString(), output);
        return;
    }
    ++card.retries;
    output->Add(Event(ReaderEvent::Type::Retrying, card.number));
    // The missing blocks one by one: the first now, the others after it.
    const int first = missing.takeFirst();
    // The queue may already name some of these blocks. Duplicates do no harm, as AskForNext skips
    // blocks that are held by then.
    card.queue = missing + card.queue;
    AskForBlocks(card.command, static_cast<quint8>(first), {first}, nowMs, output);
}

// Requests the next queued block not yet held, or decodes the card when none is left. Finish
// clears card_, so callers must not use a reference into it afterwards.
void SiReaderSession::AskForNext(qint64 nowMs, ReaderOutput* output) {
    while (!card_->queue.isEmpty() && card_->blocks.contains(card_->queue.first()))
        card_->queue.removeFirst();
    if (card_->queue.isEmpty()) {
        Finish(card_->family == SiFamily::Card6 ? DecodeSiCard6(card_->blocks)
                                                : DecodeSiCard8(card_->blocks),
               output);
        return;
    }
    const int block = card_->queue.takeFirst();
    AskForBlocks(card_->command, static_cast<quint8>(block), {block}, nowMs, output);
}

void SiReaderSession::HandleBlock(const SiFrame& frame, qint64 nowMs, ReaderOutput* output) {
    CardInRead& card = *card_;
    if (card.family == SiFamily::Card5) {
        if (frame.data.size() < 2 + kSiBlockSize) {
            FailRead(ReadFault::BadCardData, QString(), output);
            return;
        }
        // The clock is read at this moment because the card's 12-hour times are placed relative to
        // the time of reading.
        Finish(DecodeSiCard5(QByteArrayView(frame.data).sliced(2, kSiBlockSize), clock_()), output);
        return;
    }
    if (frame.data.size() < 3 + kSiBlockSize)
        return; // not a block reply
    const int block = At(frame.data, 2);
    // A block asked for again may still come from the earlier command.
    if (!card.pending.contains(block) && !card.queue.contains(block))
        return;
    // A queued block arriving early from the previous command is stored but not counted, as taken
    // covers the current command only.
    if (card.pending.removeOne(block))
        ++card.taken;
    card.blocks.insert(block, frame.data.mid(3, kSiBlockSize));
    // Moved on with each accepted block, so the limit applies to the gap between blocks and not to
    // the whole card.
    deadline_ = nowMs + kCardReplyMs;
    if (block == 0) {
        if (card.family == SiFamily::Card6) {
            card.needed = SiCard6BlocksNeeded(card.blocks.value(0));
        } else {
            const auto needed = SiCard8BlocksNeeded(card.blocks.value(0));
            if (!needed) {
                // Byte 24 of the block, after the station code and block number; the low nibble is
                // the type, so 0x2E gives "type 14".
                FailRead(ReadFault::UnsupportedCard,
                         QStringLiteral("type %1").arg(At(frame.data, 3 + 24) & 0x0F), output);
                return;
            }
            card.needed = *needed;
        }
        // Replaces whatever was queued, which drops blocks of a read-all that turn out to hold no
        // punches. Needed blocks that are already here or still arriving are skipped later by
        // AskForNext.
        card.queue = card.needed;
    }
    if (card.pending.isEmpty())
        AskForNext(nowMs, output);
}

// Ends a read with a result. The ACK is sent only when decoding succeeded, and the event carries
// the card number from the memory, not the one from the insertion message.
void SiReaderSession::Finish(std::optional<CardReadout> readout, ReaderOutput* output) {
    if (!readout) {
        FailRead(ReadFault::BadCardData, QString(), output);
        return;
    }
    output->send += static_cast<char>(kSiAck);
    ReaderEvent read = Event(ReaderEvent::Type::CardRead, readout->cardNumber);
    read.readout = *readout;
    output->Add(read);
    card_.reset();
    state_ = State::Ready;
}

// Ends a read without a result and leaves the station ready for the next card. The number is taken
// before card_ is cleared, and is 0 when there is no card.
void SiReaderSession::FailRead(ReadFault fault, const QString& detail, ReaderOutput* output) {
    ReaderEvent failed = Event(ReaderEvent::Type::ReadFailed, card_ ? card_->number : 0);
    failed.readFault = fault;
    failed.detail = detail;
    output->Add(failed);
    card_.reset();
    state_ = State::Ready;
}

void SiReaderSession::FailStation(StationFault fault, const QString& detail, ReaderOutput* output) {
    ReaderEvent failed = Event(ReaderEvent::Type::StationFailed);
    failed.stationFault = fault;
    failed.detail = detail;
    output->Add(failed);
    card_.reset();
    state_ = State::Failed;
}

} // namespace kavro::reader
