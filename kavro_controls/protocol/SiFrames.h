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

// One received frame; a lone NAK comes as command kSiNak without data.
struct SiFrame {
    quint8 command = 0;
    QByteArray data;
};

// Splits the byte stream into frames whose length, end byte and CRC hold.
class SiFrameReader {
public:
    QList<SiFrame> Feed(QByteArrayView bytes);
    int CorruptFrames() const { return buffer_.CorruptFrames(); }

private:
    FrameBuffer buffer_;
};

} // namespace kavro::reader
