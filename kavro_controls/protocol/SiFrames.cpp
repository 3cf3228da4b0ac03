#include "SiFrames.h"

namespace kavro::reader {

namespace {

constexpr quint16 kPolynomial = 0x8005;
constexpr int kFrameOverhead = 6; // STX, CMD, LEN, CRC (2), ETX
constexpr quint8 kFirstExtendedCommand = 0x80;

quint16 Word(quint8 high, quint8 low) {
    return static_cast<quint16>(high << 8 | low);
}

// A whole frame (STX to ETX) whose end byte and CRC hold.
bool FrameHolds(QByteArrayView frame) {
    const qsizetype total = frame.size();
    const quint16 crc = SiCrc(frame.sliced(1, total - 4));
    return frame[total - 1] == static_cast<char>(kSiEtx) &&
           Word(static_cast<quint8>(frame[total - 3]), static_cast<quint8>(frame[total - 2])) ==
               crc;
}

// The damaged frame at the front, as far as its header came.
SiFrame DamagedFrame(const FrameBuffer& buffer) {
    SiFrame frame;
    frame.damaged = true;
    if (buffer.Size() > 1)
        frame.command = buffer.At(1);
    if (buffer.Size() > 2)
        frame.length = buffer.At(2);
    return frame;
}

} // namespace

quint16 SiCrc(QByteArrayView bytes) {
    const auto at = [&](qsizetype i) { return static_cast<quint8>(bytes[i]); };
    if (bytes.size() < 2)
        return 0;
    // The first two bytes seed the register unchanged, so a two-byte input is its own CRC.
    quint16 crc = Word(at(0), at(1));
    if (bytes.size() == 2)
        return crc;
    // The rest as 16-bit words: an odd count is padded with one 00 byte, an
    // even one is followed by a 0000 word.
    const qsizetype rest = bytes.size() - 2;
    const qsizetype words = rest / 2 + 1;
    for (qsizetype w = 0; w < words; ++w) {
        const qsizetype i = 2 + 2 * w;
        quint16 data = Word(i < bytes.size() ? at(i) : 0, i + 1 < bytes.size() ? at(i + 1) : 0);
        for (int bit = 0; bit < 16; ++bit) {
            // The top bit is saved before the shift loses it; the polynomial is applied only when
            // that bit was 1.
            const bool out = crc & 0x8000;
            crc = static_cast<quint16>(crc << 1 | (data >> 15));
            data = static_cast<quint16>(data << 1);
            if (out)
                crc ^= kPolynomial;
        }
    }
    return crc;
}

QByteArray MakeSiFrame(quint8 command, QByteArrayView data) {
    QByteArray body;
    body.append(static_cast<char>(command));
    // LEN is a single byte, so data may hold at most 255 bytes.
    body.append(static_cast<char>(data.size()));
    body.append(data.data(), data.size());
    const quint16 crc = SiCrc(body);
    QByteArray frame;
    frame.append(static_cast<char>(kSiStx));
    frame.append(body);
    frame.append(static_cast<char>(crc >> 8));
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(kSiEtx));
    return frame;
}

QList<SiFrame> SiFrameReader::Feed(QByteArrayView bytes, qint64 nowMs) {
    buffer_.Append(bytes, nowMs);
    QList<SiFrame> frames;
    Scan(&frames);
    return frames;
}

QList<SiFrame> SiFrameReader::Expire(qint64 nowMs) {
    QList<SiFrame> frames;
    if (!buffer_.Stale(nowMs))
        return frames;
    // What is left after a scan is the start of a frame (or less).
    SiFrame cut = DamagedFrame(buffer_);
    if (buffer_.DropCut(buffer_.Size()))
        frames.append(cut);
    return frames;
}

bool SiFrameReader::WholeFrameAt(qsizetype at) const {
    if (buffer_.Size() - at < 3 || buffer_.At(at) != kSiStx)
        return false;
    const quint8 command = buffer_.At(at + 1);
    const int length = buffer_.At(at + 2);
    const int total = length + kFrameOverhead;
    if (command < kFirstExtendedCommand || buffer_.Size() - at < total)
        return false;
    return FrameHolds(QByteArrayView(buffer_.Bytes()).sliced(at, total));
}

qsizetype SiFrameReader::NextWholeFrame() const {
    for (qsizetype at = 1; at < buffer_.Size(); ++at)
        if (WholeFrameAt(at))
            return at;
    return -1;
}

void SiFrameReader::Scan(QList<SiFrame>* frames) {
    while (buffer_.Size() > 0) {
        const quint8 first = buffer_.At(0);
        // A NAK byte, not a byte of a damaged frame.
        if (first == kSiNak && !buffer_.InCorruptFrame()) {
            frames->append(SiFrame{kSiNak, {}});
            buffer_.Drop(1);
            continue;
        }
        if (first != kSiStx) {
            buffer_.Drop(1); // wake bytes and anything between frames
            continue;
        }
        if (buffer_.Size() > 1 && buffer_.At(1) == kSiStx) {
            buffer_.Drop(1); // a doubled STX
            continue;
        }
        if (buffer_.Size() < 3)
            break;
        const quint8 command = buffer_.At(1);
        const int length = buffer_.At(2);
        if (command < kFirstExtendedCommand) {
            buffer_.DropCorrupt(kFrameOverhead);
            continue;
        }
        const int total = length + kFrameOverhead;
        if (buffer_.Size() < total) {
            // Bytes still missing: the frame was cut if a whole one follows.
            const qsizetype next = NextWholeFrame();
            if (next < 0)
                break;
            const SiFrame cut = DamagedFrame(buffer_);
            if (buffer_.DropCut(next))
                frames->append(cut);
            continue;
        }
        const QByteArrayView frame = QByteArrayView(buffer_.Bytes()).first(total);
        if (!FrameHolds(frame)) {
            const SiFrame bad = DamagedFrame(buffer_);
            if (buffer_.DropCorrupt(total))
                frames->append(bad);
            continue;
        }
        frames->append(SiFrame{command, frame.sliced(3, length).toByteArray()});
        buffer_.Drop(total);
    }
}

} // namespace kavro::reader
