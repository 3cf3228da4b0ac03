#pragma once

#include "FrameBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace kavro::reader {

// SI extended protocol: [FF] 02 CMD LEN DATA... CRC_hi CRC_lo 03, with the
// CRC over CMD, LEN and DATA. Station replies start their DATA with the
// station code (2 bytes).
inline constexpr quint8 kSiWake = 0xFF;
inline constexpr quint8 kSiStx = 0x02;
inline constexpr quint8 kSiEtx = 0x03;
inline constexpr quint8 kSiAck = 0x06;
inline constexpr quint8 kSiNak = 0x15;

inline constexpr quint8 kSiSetDirect = 0xF0;
inline constexpr quint8 kSiReadSettings = 0x83;
inline constexpr quint8 kSiReadCard5 = 0xB1;
inline constexpr quint8 kSiReadCard6 = 0xE1;
inline constexpr quint8 kSiReadCard8 = 0xEF;
inline constexpr quint8 kSiCard5Inserted = 0xE5;
inline constexpr quint8 kSiCard6Inserted = 0xE6;
inline constexpr quint8 kSiCard8Inserted = 0xE8;
inline constexpr quint8 kSiCardRemoved = 0xE7;

// Station settings: 128 bytes from address 0.
inline constexpr int kSiSettingsSize = 128;
inline constexpr int kSiModeAt = 0x71;
inline constexpr quint8 kSiModeReadOut = 0x05;
inline constexpr int kSiProtocolAt = 0x74;
inline constexpr quint8 kSiExtendedBit = 0x01;
inline constexpr quint8 kSiAutoSendBit = 0x02;
inline constexpr quint8 kSiHandshakeBit = 0x04;

inline constexpr int kSiBlockSize = 128;

// The CRC of the extended protocol (not a standard CRC-16 for all lengths).
quint16 SiCrc(QByteArrayView bytes);

QByteArray MakeSiFrame(quint8 command, QByteArrayView data);

// One received frame; a lone NAK comes as command kSiNak without data. A
// frame that failed its checks or was cut short comes as `damaged`, without
// data, with the command and data length its header gave (-1 for what was
// cut off before them).
struct SiFrame {
    quint8 command = 0;
    QByteArray data;
    bool damaged = false;
    int length = -1;
};

// Splits the byte stream into frames whose length, end byte and CRC hold.
//
// A frame is never waited for beyond the next one: when a complete, valid
// frame starts at a later STX while the one at the front still lacks bytes,
// the front one was cut short and is dropped. A frame whose bytes stop for
// FrameBuffer::kLineQuietMs is dropped by Expire. (A frame's data may hold
// 02 bytes, and USB delivers a frame in chunks: neither alone ends a frame.)
class SiFrameReader {
public:
    QList<SiFrame> Feed(QByteArrayView bytes, qint64 nowMs);
    // The frame begun and left unfinished for too long, dropped.
    QList<SiFrame> Expire(qint64 nowMs);
    int CorruptFrames() const { return buffer_.CorruptFrames(); }

private:
    void Scan(QList<SiFrame>* frames);
    // The first frame start after the front at which a complete, valid
    // frame lies; -1 when there is none yet.
    qsizetype NextWholeFrame() const;
    bool WholeFrameAt(qsizetype at) const;

    FrameBuffer buffer_;
};

} // namespace kavro::reader
