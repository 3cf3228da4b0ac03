#pragma once

#include "FrameBuffer.h"
#include "ReaderProtocol.h"

#include <optional>

namespace kavro::reader {

// Emit 250 frames: 217 bytes, each sent XOR 0xDF. After the XOR (1-based
// byte numbers): 1-2 FF FF; 3-5 card number, least significant first; 6 00;
// 7 production week; 8 production year; 9 00; 10 check byte (bytes 3-10 sum
// to 0 mod 256); 11-160 fifty punch slots (code, time low, time high: seconds
// since the start unit); 161-216 text; 217 makes all bytes sum to 0 mod 256.
inline constexpr int kEmitFrameSize = 217;
inline constexpr quint8 kEmitXor = 0xDF;
inline constexpr int kEmitSlots = 50;
inline constexpr int kEmitFirstSlot = 10; // 0-based offset of slot 0
// Readers log themselves on the card under this code.
inline constexpr int kEmitReaderCode = 250;

// Splits the byte stream into decoded (XOR-ed back) frames whose checksums
// hold; anything else is skipped, and failed frames are counted. A frame
// whose bytes stop for FrameBuffer::kLineQuietMs is dropped by Expire (the
// reader sends the frame again while the card lies on it).
class EmitFrameReader {
public:
    QList<QByteArray> Feed(QByteArrayView bytes, qint64 nowMs);
    void Expire(qint64 nowMs);
    int CorruptFrames() const { return buffer_.CorruptFrames(); }

private:
    FrameBuffer buffer_;
};

// The readout of a decoded frame: kind 0, punches in card order without the
// empty slots (the start in slot 0 is one of them) and without the readers'
// own entries. Nothing when the frame holds no card number.
std::optional<CardReadout> DecodeEmitFrame(QByteArrayView decoded);

// Emit 250 reader: one readout per card, although the reader repeats the
// frame while the card lies on it.
class EmitProtocol : public ReaderProtocol {
public:
    // A frame equal to the last one within this time is a repeat.
    static constexpr qint64 kRepeatGapMs = 2000;

    ReaderOutput Start(qint64 nowMs) override;
    ReaderOutput Feed(QByteArrayView bytes, qint64 nowMs) override;
    ReaderOutput Tick(qint64 nowMs) override;
    int CorruptFrames() const override { return reader_.CorruptFrames() + badCards_; }

private:
    EmitFrameReader reader_;
    std::optional<CardReadout> last_;
    qint64 lastSeenMs_ = 0;
    int badCards_ = 0;
};

// Hands on a decoded readout of the Emit family once per card placement.
ReaderOutput DeliverEmitReadout(const CardReadout& readout, std::optional<CardReadout>* last,
                                qint64* lastSeenMs, qint64 nowMs, qint64 repeatGapMs);

} // namespace kavro::reader
