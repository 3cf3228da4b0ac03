/*
 * Turns the MTR4 byte stream into the same kind of events as an Emit 250. The message reader finds
 * preambles, skips status messages and lets through card messages whose two sums hold; each is
 * then decoded into a readout with its packet number. Repeats are recognised by that number and
 * not by time. An incomplete message stays in the buffer until later bytes complete it.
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

bool StartsWithPreamble(const FrameBuffer& buffer) {
    for (int i = 0; i < kMtrPreamble; ++i)
        if (buffer.At(i) != kPreambleByte)
            return false;
    return true;
}

quint8 Sum(QByteArrayView bytes) {
    quint8 sum = 0;
    for (char byte : bytes)
        sum += static_cast<quint8>(byte);
    return sum;
}

} // namespace

QList<QByteArray> MtrMessageReader::Feed(QByteArrayView bytes) {
    buffer_.Append(bytes);
    QList<QByteArray> messages;
    while (buffer_.Size() >= kMtrPreamble) {
        if (!StartsWithPreamble(buffer_)) {
            buffer_.Drop(1);
            continue;
        }
        // The size and type bytes decide how to go on, so wait until both are there.
        if (buffer_.Size() < kHeaderSize)
            break;
        // In FF FF FF FF FF E6 4D the first FF is dropped, and the next pass finds E6 (230) as the
        // size byte and 4D as 'M'.
        if (buffer_.At(kMtrPreamble) == kPreambleByte) {
            buffer_.Drop(1); // a longer run of FF: the preamble ends later
            continue;
        }
        const char type = static_cast<char>(buffer_.At(kMtrPreamble + 1));
        if (type == 'S') {
            // A status message: skipped up to the next preamble.
            ++statusMessages_;
            // Only the header is removed, since the length of the body is not relied on. The body
            // bytes then fall to the preamble search at the top of the loop.
            buffer_.Drop(kHeaderSize);
            continue;
        }
        if (type != 'M') {
            buffer_.Drop(1);
            continue;
        }
        // Checked before waiting for the full length, so that a false header does not hold up the
        // messages behind it.
        if (buffer_.At(kMtrPreamble) != kMtrCardSizeByte) {
            buffer_.DropCorrupt(kMtrCardMessageSize);
            continue;
        }
        if (buffer_.Size() < kMtrCardMessageSize)
            break;
        const QByteArray message = buffer_.Bytes().left(kMtrCardMessageSize);
        const QByteArrayView view(message);
        // The sum includes the preamble: bytes 0 to 231 must add up to byte 232, mod 256. The six
        // card header bytes must also sum to zero by themselves.
        const bool sumOk = Sum(view.first(kMtrChecksumAt)) == ByteAt(view, kMtrChecksumAt);
        const bool cardOk = Sum(view.sliced(kMtrCardAt, kCardHeaderSize)) == 0;
        if (!sumOk || !cardOk) {
            buffer_.DropCorrupt(kMtrCardMessageSize);
            continue;
        }
        buffer_.Drop(kMtrCardMessageSize);
        messages.append(message);
    }
    return messages;
}

std::optional<MtrCard> DecodeMtrCardMessage(QByteArrayView message) {
    if (message.size() < kMtrCardMessageSize)
        return std::nullopt;
    MtrCard card;
    // Goes from the highest byte down, so bytes 05 01 00 00 give 1 * 256 + 5 = 261.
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
    for (const QByteArray& message : reader_.Feed(bytes)) {
        const auto card = DecodeMtrCardMessage(message);
        if (!card) {
            ++badCards_;
            continue;
        }
        // The reader sends each stored card once under its packet number.
        if (lastPacket_ == card->packet)
            continue;
        // Only the previous number is remembered. It starts out empty, which equals no number, so
        // a first packet numbered 0 is delivered too.
        lastPacket_ = card->packet;
        // An empty last readout turns the repeat filter off. The packet number has already ruled
        // out repeats, and the same card read again under a new number must be delivered.
        std::optional<CardReadout> none;
        qint64 seen = 0;
        output.Append(DeliverEmitReadout(card->readout, &none, &seen, nowMs, 0));
    }
    return output;
}

} // namespace kavro::reader
