#pragma once

#include "FrameBuffer.h"
#include "ReaderProtocol.h"

#include <optional>

namespace kavro::reader {

// MTR4 messages: FF FF FF FF, a size byte (the length after the preamble),
// a type byte, the body, a checksum (the sum of all bytes before it, mod 256)
// and 00. Numbers are least significant byte first.
//
// 'M' (234 bytes, size byte 230), a card, 0-based offsets:
//   6-7 reader id; 8-13 year, month, day, hour, minute, second of the
//   read-out; 14-15 milliseconds; 16-19 packet number; 20-22 card number;
//   23 production week; 24 production year; 25 header check (bytes 20-25 sum
//   to 0 mod 256); 26-175 fifty punch slots (code, time low, time high:
//   seconds since the start unit); 176-231 text; 232 checksum; 233 00.
// 'S' is a status message; its length is accepted as it comes, and ignored.
inline constexpr int kMtrPreamble = 4;
inline constexpr int kMtrCardMessageSize = 234;
inline constexpr int kMtrCardSizeByte = 230;
inline constexpr int kMtrPacketAt = 16;
inline constexpr int kMtrCardAt = 20;
inline constexpr int kMtrFirstSlot = 26;
inline constexpr int kMtrChecksumAt = 232;

// The commands a host may send: status, and spool all stored messages.
inline constexpr char kMtrStatusCommand[] = "/ST";

// Splits the byte stream into 'M' messages whose checks hold.
class MtrMessageReader {
public:
    QList<QByteArray> Feed(QByteArrayView bytes);
    int CorruptFrames() const { return buffer_.CorruptFrames(); }
    int StatusMessages() const { return statusMessages_; }

private:
    FrameBuffer buffer_;
    int statusMessages_ = 0;
};

// The readout and packet number of an 'M' message, as for Emit cards.
struct MtrCard {
    CardReadout readout;
    quint32 packet = 0;
};
std::optional<MtrCard> DecodeMtrCardMessage(QByteArrayView message);

class MtrProtocol : public ReaderProtocol {
public:
    ReaderOutput Start(qint64 nowMs) override;
    ReaderOutput Feed(QByteArrayView bytes, qint64 nowMs) override;
    ReaderOutput Tick(qint64) override { return {}; }
    int CorruptFrames() const override { return reader_.CorruptFrames() + badCards_; }

private:
    MtrMessageReader reader_;
    std::optional<quint32> lastPacket_;
    int badCards_ = 0;
};

} // namespace kavro::reader
