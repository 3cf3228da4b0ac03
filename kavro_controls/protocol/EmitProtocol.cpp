/*
 * Turns the byte stream of an Emit reader into card events. Received bytes are buffered, cut into
 * frames whose sums hold, decoded into readouts and handed on unless they repeat the last one. The
 * last readout and the time it was seen are kept between calls, and repeats refresh that time.
 * Tick has to be called as time passes, because a frame whose bytes stopped is cleared there and
 * not in Feed.
 */
#include "EmitProtocol.h"

namespace kavro::reader {

namespace {

constexpr quint8 kHeaderByte = 0xFF;
constexpr int kHeaderCheckFirst = 2; // bytes 3..10 (0-based 2..9)
constexpr int kHeaderCheckLast = 9;

quint8 Decoded(const FrameBuffer& buffer, qsizetype index) {
    return buffer.At(index) ^ kEmitXor;
}

bool SumsToZero(QByteArrayView bytes) {
    quint8 sum = 0;
    for (char byte : bytes)
        sum += static_cast<quint8>(byte);
    return sum == 0;
}

quint8 ByteAt(QByteArrayView bytes, int index) {
    return static_cast<quint8>(bytes[index]);
}

} // namespace

void EmitFrameReader::Expire(qint64 nowMs) {
    if (!buffer_.Stale(nowMs))
        return;
    // Feed leaves two or more bytes only when they decode to FF FF; a lone byte has not been
    // checked, so it goes without a count.
    if (buffer_.Size() >= 2) // the start of a frame: counted
        buffer_.DropCut(buffer_.Size());
    else
        buffer_.Drop(buffer_.Size());
}

QList<QByteArray> EmitFrameReader::Feed(QByteArrayView bytes, qint64 nowMs) {
    buffer_.Append(bytes, nowMs);
    QList<QByteArray> frames;
    while (buffer_.Size() >= 2) {
        if (Decoded(buffer_, 0) != kHeaderByte || Decoded(buffer_, 1) != kHeaderByte) {
            buffer_.Drop(1); // bytes between frames
            continue;
        }
        if (buffer_.Size() < kEmitFrameSize)
            break;
        QByteArray frame = buffer_.Bytes().left(kEmitFrameSize);
        for (char& byte : frame)
            byte = static_cast<char>(static_cast<quint8>(byte) ^ kEmitXor);
        const QByteArrayView header = QByteArrayView(frame).sliced(
            kHeaderCheckFirst, kHeaderCheckLast - kHeaderCheckFirst + 1);
        if (!SumsToZero(header) || !SumsToZero(frame)) {
            // Only one byte goes, not the whole frame, so that a good frame starting inside the
            // damaged stretch is still found. Failed tries within these 217 bytes are not counted
            // again.
            buffer_.DropCorrupt(kEmitFrameSize);
            continue;
        }
        buffer_.Drop(kEmitFrameSize);
        frames.append(frame);
    }
    return frames;
}

std::optional<CardReadout> DecodeEmitFrame(QByteArrayView decoded) {
    if (decoded.size() < kEmitFrameSize)
        return std::nullopt;
    CardReadout readout;
    readout.kind = kKindEmit;
    readout.cardType = QStringLiteral("Emit");
    readout.relativeTimes = true;
    // Bytes 40 E2 01 give 64 + 226 * 256 + 1 * 65536 = 123456. Three bytes cannot make a negative
    // int, so the test below catches only 0.
    readout.cardNumber = ByteAt(decoded, 2) | ByteAt(decoded, 3) << 8 | ByteAt(decoded, 4) << 16;
    if (readout.cardNumber <= 0)
        return std::nullopt;
    for (int slot = 0; slot < kEmitSlots; ++slot) {
        const int at = kEmitFirstSlot + 3 * slot;
        const int code = ByteAt(decoded, at);
        const int time = ByteAt(decoded, at + 1) | ByteAt(decoded, at + 2) << 8;
        // Code 0 is the start unit (slot 0) or an empty slot.
        if (code == 0 || code == kEmitReaderCode)
            continue;
        readout.punches.append({code, time});
    }
    return readout;
}

ReaderOutput DeliverEmitReadout(const CardReadout& readout, std::optional<CardReadout>* last,
                                qint64* lastSeenMs, qint64 nowMs, qint64 repeatGapMs) {
    ReaderOutput output;
    // The window slides, because every sighting renews lastSeenMs: with a gap of 2000, equal
    // frames at 0, 1500 and 3000 ms give one readout. The whole readout is compared, so the same
    // card with another punch is handed on again.
    const bool repeat = *last && **last == readout && nowMs - *lastSeenMs <= repeatGapMs;
    *last = readout;
    *lastSeenMs = nowMs;
    if (repeat)
        return output;
    ReaderEvent inserted;
    inserted.type = ReaderEvent::Type::CardInserted;
    inserted.cardNumber = readout.cardNumber;
    output.Add(inserted);
    ReaderEvent read;
    read.type = ReaderEvent::Type::CardRead;
    read.cardNumber = readout.cardNumber;
    read.readout = readout;
    output.Add(read);
    return output;
}

ReaderOutput EmitProtocol::Start(qint64) {
    ReaderOutput output;
    ReaderEvent ready;
    ready.type = ReaderEvent::Type::Ready;
    ready.detail = QStringLiteral("Emit 250");
    output.Add(ready);
    return output;
}

ReaderOutput EmitProtocol::Feed(QByteArrayView bytes, qint64 nowMs) {
    ReaderOutput output;
    const int corruptBefore = reader_.CorruptFrames();
    for (const QByteArray& frame : reader_.Feed(bytes, nowMs)) {
        const auto readout = DecodeEmitFrame(frame);
        if (!readout) {
            // The sums held but the card number is 0; the buffer took this frame as good, so it is
            // counted here.
            ++badCards_;
            continue;
        }
        output.Append(DeliverEmitReadout(*readout, &last_, &lastSeenMs_, nowMs, kRepeatGapMs));
    }
    // A damaged frame is a repeat as well: the card is still on the reader.
    if (reader_.CorruptFrames() > corruptBefore && last_)
        lastSeenMs_ = nowMs;
    return output;
}

ReaderOutput EmitProtocol::Tick(qint64 nowMs) {
    reader_.Expire(nowMs);
    return {};
}

} // namespace kavro::reader
