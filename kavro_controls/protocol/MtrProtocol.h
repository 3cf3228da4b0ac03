#pragma once

#include "FrameBuffer.h"
#include "MtrPacketLedger.h"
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

// The commands a host may send: status; one stored message again by its
// packet number (/GB and 4 bytes, least significant first); every stored
// message from a packet number on (/SB and 4 bytes).
inline constexpr char kMtrStatusCommand[] = "/ST";
inline constexpr char kMtrGetMessageCommand[] = "/GB";
inline constexpr char kMtrSpoolFromCommand[] = "/SB";

QByteArray MtrGetMessage(quint32 packet);

// One message of the stream: an 'M' message whose checks hold, or the bytes
// of one that came damaged (failing its checks, or cut short).
struct MtrMessage {
    QByteArray bytes;
    bool damaged = false;
};

// Splits the byte stream into 'M' messages. A card message whose bytes stop
// for FrameBuffer::kLineQuietMs is given up by Expire as damaged.
class MtrMessageReader {
public:
    QList<MtrMessage> Feed(QByteArrayView bytes, qint64 nowMs);
    QList<MtrMessage> Expire(qint64 nowMs);
    int CorruptFrames() const { return buffer_.CorruptFrames(); }
    int StatusMessages() const { return statusMessages_; }

private:
    bool CardMessageAtFront() const;

    FrameBuffer buffer_;
    int statusMessages_ = 0;
};

// The readout and packet number of an 'M' message, as for Emit cards.
struct MtrCard {
    CardReadout readout;
    quint32 packet = 0;
};
std::optional<MtrCard> DecodeMtrCardMessage(QByteArrayView message);
// What the bytes of a damaged card message still tell: its packet and card
// number, when its card header holds.
MtrPacketLedger::Damage DecodeDamagedMtrMessage(QByteArrayView bytes);

// MTR4: every card message once. A message that comes damaged is fetched
// again by its packet number (/GB), up to kFetchTries times.
class MtrProtocol : public ReaderProtocol {
public:
    static constexpr qint64 kFetchReplyMs = 2000; // wait for a message asked for
    static constexpr int kFetchTries = 3;

    ReaderOutput Start(qint64 nowMs) override;
    ReaderOutput Feed(QByteArrayView bytes, qint64 nowMs) override;
    ReaderOutput Tick(qint64 nowMs) override;
    int CorruptFrames() const override { return reader_.CorruptFrames() + badCards_; }

private:
    struct Fetch {
        quint32 packet = 0;
        int tries = 0;
        qint64 deadline = 0;
    };

    void HandleAll(const QList<MtrMessage>& messages, qint64 nowMs, ReaderOutput* output);
    void HandleCard(const QByteArray& message, qint64 nowMs, ReaderOutput* output);
    void HandleDamaged(const QByteArray& bytes, qint64 nowMs, ReaderOutput* output);
    void FetchAgain(qint64 nowMs, ReaderOutput* output);
    void FetchNext(qint64 nowMs, ReaderOutput* output);
    void SendFetch(qint64 nowMs, ReaderOutput* output);

    MtrMessageReader reader_;
    MtrPacketLedger ledger_;
    std::optional<Fetch> fetch_;
    int badCards_ = 0;
};

} // namespace kavro::reader
