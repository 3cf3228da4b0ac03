/*
 * Reads card messages from an MTR4 and fetches damaged ones again by packet number. The message
 * reader splits the stream into whole and damaged messages, and the ledger works out from both
 * which packets are wanted. At most one fetch is open at a time, held in fetch_; the next starts
 * once it is answered or given up. Tick has to be called as time passes, since it finds both
 * messages cut short and fetches left unanswered.
 */
#include "MtrProtocol.h"

#include "EmitProtocol.h"

namespace kavro::reader {

namespace {

constexpr quint8 kPreambleByte = 0xFF;
constexpr int kHeaderSize = kMtrPreamble + 2; // preamble, size, type
constexpr int kCardHeaderSize = 6;

quint8 ByteAt(QByteArrayView bytes, int index) {
    return static_cast<quint8>(bytes[index]);
}

// The buffer must hold at least kMtrPreamble bytes; callers test the size first.
bool StartsWithPreamble(const FrameBuffer& buffer) {
    for (int i = 0; i < kMtrPreamble; ++i)
        if (buffer.At(i) != kPreambleByte)
            return false;
    return true;
}

// Where a card message starts within `bytes` after their first byte: the
// preamble, the card message's size byte and 'M'; 0 when none does.
qsizetype NextCardMessageStart(QByteArrayView bytes) {
    static const QByteArray start = QByteArray(kMtrPreamble, static_cast<char>(kPreambleByte)) +
                                    static_cast<char>(kMtrCardSizeByte) + 'M';
    // The search skips the first byte so that the message does not find its own start; adding 1
    // makes the result an offset into `bytes` again.
    const qsizetype at = bytes.sliced(1).indexOf(QByteArrayView(start));
    return at < 0 ? 0 : at + 1;
}

quint8 Sum(QByteArrayView bytes) {
    quint8 sum = 0;
    for (char byte : bytes)
        sum += static_cast<quint8>(byte);
    return sum;
}

} // namespace

QByteArray MtrGetMessage(quint32 packet) {
    // The packet number follows the command, least significant byte first: 258 goes out as 02 01
    // 00 00.
    QByteArray command(kMtrGetMessageCommand);
    for (int i = 0; i < 4; ++i)
        command.append(static_cast<char>(packet >> (8 * i) & 0xFF));
    return command;
}

bool MtrMessageReader::CardMessageAtFront() const {
    return buffer_.Size() >= kHeaderSize && StartsWithPreamble(buffer_) &&
           buffer_.At(kMtrPreamble + 1) == 'M';
}

// Each pass drops at least one byte or leaves the loop. What remains is an unfinished message,
// completed by a later call or cleared by Expire.
QList<MtrMessage> MtrMessageReader::Feed(QByteArrayView bytes, qint64 nowMs) {
    buffer_.Append(bytes, nowMs);
    QList<MtrMessage> messages;
    while (buffer_.Size() >= kMtrPreamble) {
        if (!StartsWithPreamble(buffer_)) {
            buffer_.Drop(1);
            continue;
        }
        if (buffer_.Size() < kHeaderSize)
            break;
        if (buffer_.At(kMtrPreamble) == kPreambleByte) {
            buffer_.Drop(1); // a longer run of FF: the preamble ends later
            continue;
        }
        const char type = static_cast<char>(buffer_.At(kMtrPreamble + 1));
        if (type == 'S') {
            // A status message: skipped up to the next preamble.
            ++statusMessages_;
            buffer_.Drop(kHeaderSize);
            continue;
        }
        if (type != 'M') {
            buffer_.Drop(1);
            continue;
        }
        const QByteArray candidate = buffer_.Bytes().left(kMtrCardMessageSize);
        // A wrong size byte is reported without waiting for the rest, so this candidate may be
        // shorter than a full message.
        if (buffer_.At(kMtrPreamble) != kMtrCardSizeByte) {
            if (buffer_.DropCorrupt(kMtrCardMessageSize))
                messages.append({candidate, true});
            continue;
        }
        if (buffer_.Size() < kMtrCardMessageSize)
            break;
        const QByteArrayView view(candidate);
        // The checksum byte is the sum mod 256 of everything before it, preamble included; the six
        // card header bytes must themselves sum to 0 mod 256.
        const bool sumOk = Sum(view.first(kMtrChecksumAt)) == ByteAt(view, kMtrChecksumAt);
        const bool cardOk = Sum(view.sliced(kMtrCardAt, kCardHeaderSize)) == 0;
        if (!sumOk || !cardOk) {
            // A card message that starts inside this one: this one was cut
            // there, and the next is read from its own start.
            if (const qsizetype next = NextCardMessageStart(view); next > 0) {
                // Only the first `next` bytes are marked as counted, so the message starting there
                // can be reported too if it is damaged. DropCorrupt would mark the full length and
                // hide it.
                if (buffer_.DropCut(next))
                    messages.append({candidate.left(next), true});
                continue;
            }
            // Reported only when newly counted: otherwise every failed try in the same stretch
            // would reach the ledger as another lost message.
            if (buffer_.DropCorrupt(kMtrCardMessageSize))
                messages.append({candidate, true});
            continue;
        }
        buffer_.Drop(kMtrCardMessageSize);
        messages.append({candidate, false});
    }
    return messages;
}

QList<MtrMessage> MtrMessageReader::Expire(qint64 nowMs) {
    QList<MtrMessage> messages;
    if (!buffer_.Stale(nowMs))
        return messages;
    // What is left after a scan is the start of a message (or less).
    const QByteArray rest = buffer_.Bytes();
    // Without a complete header and its 'M' this need not have been a card message, so nothing is
    // reported.
    if (!CardMessageAtFront())
        buffer_.Drop(buffer_.Size());
    else if (buffer_.DropCut(buffer_.Size()))
        messages.append({rest, true});
    return messages;
}

MtrPacketLedger::Damage DecodeDamagedMtrMessage(QByteArrayView bytes) {
    MtrPacketLedger::Damage damage;
    // A message cut before the end of the card header, or with a bad header sum, yields no
    // numbers; the ledger then places it by its order of arrival.
    if (bytes.size() < kMtrCardAt + kCardHeaderSize ||
        Sum(bytes.sliced(kMtrCardAt, kCardHeaderSize)) != 0)
        return damage;
    quint32 packet = 0;
    for (int i = 3; i >= 0; --i)
        packet = packet << 8 | ByteAt(bytes, kMtrPacketAt + i);
    damage.packet = packet;
    damage.cardNumber = ByteAt(bytes, kMtrCardAt) | ByteAt(bytes, kMtrCardAt + 1) << 8 |
                        ByteAt(bytes, kMtrCardAt + 2) << 16;
    return damage;
}

std::optional<MtrCard> DecodeMtrCardMessage(QByteArrayView message) {
    if (message.size() < kMtrCardMessageSize)
        return std::nullopt;
    MtrCard card;
    for (int i = 3; i >= 0; --i)
        card.packet = card.packet << 8 | ByteAt(message, kMtrPacketAt + i);
    CardReadout& readout = card.readout;
    readout.kind = kKindEmit;
    readout.cardType = QStringLiteral("Emit (MTR4)");
    readout.relativeTimes = true;
    readout.cardNumber = ByteAt(message, kMtrCardAt) | ByteAt(message, kMtrCardAt + 1) << 8 |
                         ByteAt(message, kMtrCardAt + 2) << 16;
    if (readout.cardNumber <= 0)
        return std::nullopt;
    for (int slot = 0; slot < kEmitSlots; ++slot) {
        const int at = kMtrFirstSlot + 3 * slot;
        const int code = ByteAt(message, at);
        if (code == 0 || code == kEmitReaderCode)
            continue;
        readout.punches.append({code, ByteAt(message, at + 1) | ByteAt(message, at + 2) << 8});
    }
    return card;
}

ReaderOutput MtrProtocol::Start(qint64) {
    ReaderOutput output;
    // Asks for the status once; the answer shows the reader is there but
    // carries nothing the host needs.
    output.send = QByteArray(kMtrStatusCommand);
    ReaderEvent ready;
    ready.type = ReaderEvent::Type::Ready;
    ready.detail = QStringLiteral("MTR4");
    output.Add(ready);
    return output;
}

ReaderOutput MtrProtocol::Feed(QByteArrayView bytes, qint64 nowMs) {
    ReaderOutput output;
    HandleAll(reader_.Feed(bytes, nowMs), nowMs, &output);
    return output;
}

ReaderOutput MtrProtocol::Tick(qint64 nowMs) {
    ReaderOutput output;
    // Expired messages come before the deadline test: one taken for the fetch's answer sends the
    // request again and moves the deadline, so the same fetch does not use up two tries in one
    // tick.
    HandleAll(reader_.Expire(nowMs), nowMs, &output);
    if (fetch_ && nowMs >= fetch_->deadline)
        FetchAgain(nowMs, &output);
    return output;
}

void MtrProtocol::HandleAll(const QList<MtrMessage>& messages, qint64 nowMs, ReaderOutput* output) {
    for (const MtrMessage& message : messages) {
        if (message.damaged)
            HandleDamaged(message.bytes, nowMs, output);
        else
            HandleCard(message.bytes, nowMs, output);
    }
    // Done after the whole batch, so a wanted packet that came whole later in it is no longer
    // asked for.
    if (!fetch_)
        FetchNext(nowMs, output);
}

void MtrProtocol::HandleCard(const QByteArray& message, qint64 nowMs, ReaderOutput* output) {
    const auto card = DecodeMtrCardMessage(message);
    if (!card) {
        // An open fetch stays open here, and its deadline leads to another try.
        ++badCards_;
        return;
    }
    if (fetch_ && fetch_->packet == card->packet)
        fetch_.reset();
    // The reader sends each stored card once under its packet number; a
    // message fetched again may come twice.
    if (!ledger_.Received(card->packet, message))
        return;
    // With no last readout the repeat test never holds. The ledger has already sorted out
    // duplicates, and the same card under a new packet number must be handed on.
    std::optional<CardReadout> none;
    qint64 seen = 0;
    output->Append(DeliverEmitReadout(card->readout, &none, &seen, nowMs, 0));
}

void MtrProtocol::HandleDamaged(const QByteArray& bytes, qint64 nowMs, ReaderOutput* output) {
    const MtrPacketLedger::Damage damage = DecodeDamagedMtrMessage(bytes);
    // While 5 is fetched and 8 is the next new number, damage numbered 8 is a new card; damage
    // numbered 5, or with no number, is the answer. The ledger is not told of an answer, since the
    // packet is still wanted.
    if (fetch_ && ledger_.AnswersFetch(damage, fetch_->packet)) {
        FetchAgain(nowMs, output);
        return;
    }
    ledger_.Damaged(damage);
}

void MtrProtocol::FetchNext(qint64 nowMs, ReaderOutput* output) {
    const auto packet = ledger_.NextWanted();
    if (!packet)
        return;
    fetch_ = Fetch{*packet, 0, 0};
    SendFetch(nowMs, output);
}

void MtrProtocol::FetchAgain(qint64 nowMs, ReaderOutput* output) {
    // The first request counts as a try, so kFetchTries is the total number of requests for a
    // packet.
    if (fetch_->tries < kFetchTries) {
        SendFetch(nowMs, output);
        return;
    }
    const quint32 packet = fetch_->packet;
    ReaderEvent failed;
    failed.type = ReaderEvent::Type::ReadFailed;
    failed.cardNumber = ledger_.CardNumberOf(packet);
    failed.readFault = ReadFault::NotFetched;
    failed.detail = QString::number(packet);
    output->Add(failed);
    // This forgets the card number, so the event above reads it first. It must also precede
    // FetchNext, which would otherwise pick the same packet again.
    ledger_.GiveUp(packet);
    fetch_.reset();
    FetchNext(nowMs, output);
}

void MtrProtocol::SendFetch(qint64 nowMs, ReaderOutput* output) {
    ++fetch_->tries;
    fetch_->deadline = nowMs + kFetchReplyMs;
    // Appended, because one batch of messages can lead to several requests.
    output->send += MtrGetMessage(fetch_->packet);
    ReaderEvent retrying;
    retrying.type = ReaderEvent::Type::Retrying;
    retrying.cardNumber = ledger_.CardNumberOf(fetch_->packet);
    retrying.detail = QString::number(fetch_->packet);
    output->Add(retrying);
}

} // namespace kavro::reader
