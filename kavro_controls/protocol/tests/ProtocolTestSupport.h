/*
 * Builds the raw bytes that an SI, Emit 250 or MTR4 reader sends, from card numbers, times and
 * punches given as plain integers. The SI images are put together from big-endian helpers that
 * write in place, so each image is sized before it is filled; the Emit and MTR4 builders write
 * little-endian fields and work out each checksum after the bytes it covers. A punch is a pair of
 * control code and seconds, and a negative start, finish or check time in an SI image means none.
 * The XOR of Emit and the framing of SI replies are separate steps, so a test can damage the plain
 * bytes first.
 */
#pragma once

// Card images and frames written byte by byte from the published memory
// layouts, independently of the decoders they test.

#include "CardReadout.h"
#include "SiFrames.h"

#include <QByteArray>
#include <QList>

#include <utility>

namespace kavro::reader::test {

inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

inline void Put16(QByteArray& bytes, int at, int value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

inline void Put24(QByteArray& bytes, int at, int value) {
    bytes[at] = static_cast<char>(value >> 16);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
    bytes[at + 2] = static_cast<char>(value & 0xFF);
}

// A 4-byte record PTD CN TH TL for a 24-hour time (or EE EE for none).
inline void PutRecord(QByteArray& bytes, int at, int code, int seconds) {
    // A time is a half-day bit plus the seconds within twelve hours. Code 300 at 13:00:00 (46800
    // s) gives 41 2C 0E 10: bit 0 for the afternoon, the code's high part from bit 6 up, its low
    // byte 44, then 46800 - 43200 = 3600.
    const bool pm = seconds >= 43200;
    bytes[at] = static_cast<char>((pm ? 0x01 : 0x00) | (code >> 8) << 6);
    bytes[at + 1] = static_cast<char>(code & 0xFF);
    Put16(bytes, at + 2, seconds < 0 ? 0xEEEE : seconds % 43200);
}

inline int Hms(int h, int m, int s) {
    return h * 3600 + m * 60 + s;
}

// SI-Card 5: 12-hour times; punches beyond 30 keep their code only.
inline QByteArray Si5Image(int number, int series, int start, int finish, int check,
                           const QList<std::pair<int, int>>& punches) {
    QByteArray m(128, '\0');
    Put16(m, 4, number);
    m[6] = static_cast<char>(series);
    Put16(m, 0x13, start < 0 ? 0xEEEE : start % 43200);
    Put16(m, 0x15, finish < 0 ? 0xEEEE : finish % 43200);
    Put16(m, 0x19, check < 0 ? 0xEEEE : check % 43200);
    // The stored counter is one above the number of punches: two punches store 3.
    m[0x17] = static_cast<char>(punches.size() + 1);
    for (int i = 0; i < punches.size(); ++i) {
        if (i < 30) {
            // Each 16-byte group holds five 3-byte punches after its first byte, which `i / 5 + 1`
            // steps over: punch 4 sits at 0x2D, punch 5 at 0x31. The first bytes, 0x20 to 0x70,
            // take the codes of punches 30 to 35, so 36 punches are the most that fit.
            const int at = 0x20 + 3 * i + i / 5 + 1;
            m[at] = static_cast<char>(punches[i].first);
            Put16(m, at + 1, punches[i].second % 43200);
        } else {
            m[0x20 + 16 * (i - 30)] = static_cast<char>(punches[i].first);
        }
    }
    return m;
}

// SI-Card 6 blocks 0 and 2-7.
inline QList<QByteArray> Si6Blocks(int number, int start, int finish,
                                   const QList<std::pair<int, int>>& punches) {
    QList<QByteArray> blocks(8, QByteArray(128, static_cast<char>(0xEE)));
    QByteArray& b0 = blocks[0];
    Put24(b0, 11, number);
    b0[18] = static_cast<char>(punches.size());
    PutRecord(b0, 20, 0, finish);
    PutRecord(b0, 24, 0, start);
    PutRecord(b0, 28, 0, -1);
    for (int i = 0; i < punches.size(); ++i) {
        // Blocks 6 and 7 fill first, 32 records each, then blocks 2 to 5: punch 70 goes to block 2
        // at byte 24. Beyond 192 punches the index would reach block 6 again.
        const int block = i < 64 ? 6 + i / 32 : 2 + (i - 64) / 32;
        PutRecord(blocks[block], (i % 32) * 4, punches[i].first, punches[i].second);
    }
    return blocks;
}

// SI-Card 8 family blocks 0-7; the punches start at `firstPunchAt` of the
// whole memory (block b at b * 128).
inline QList<QByteArray> Si8Blocks(int type, int number, int check, int start, int finish,
                                   int firstPunchAt, const QList<std::pair<int, int>>& punches) {
    // Offsets count through all eight blocks, so a `firstPunchAt` of 512 is the start of block 4;
    // the last record must end within the 1024 bytes.
    QByteArray memory(8 * 128, static_cast<char>(0xEE));
    PutRecord(memory, 8, 0, check);
    PutRecord(memory, 12, 0, start);
    PutRecord(memory, 16, 0, finish);
    memory[22] = static_cast<char>(punches.size());
    memory[24] = static_cast<char>(0xE0 | type);
    Put24(memory, 25, number);
    for (int i = 0; i < punches.size(); ++i)
        PutRecord(memory, firstPunchAt + 4 * i, punches[i].first, punches[i].second);
    QList<QByteArray> blocks;
    for (int b = 0; b < 8; ++b)
        blocks.append(memory.mid(b * 128, 128));
    return blocks;
}

// Emit 250 frame after the XOR; `repairHeader` / `repairTotal` set the
// checks right.
inline QByteArray EmitDecoded(int number, const QList<std::pair<int, int>>& slotTable) {
    QByteArray d(217, '\0');
    d[0] = d[1] = static_cast<char>(0xFF);
    d[2] = static_cast<char>(number & 0xFF);
    d[3] = static_cast<char>(number >> 8 & 0xFF);
    d[4] = static_cast<char>(number >> 16 & 0xFF);
    d[6] = 12; // week
    d[7] = 19; // year
    quint8 header = 0;
    for (int i = 2; i <= 8; ++i)
        header += static_cast<quint8>(d[i]);
    // Brings the sum of bytes 2 to 9 to zero modulo 256. For card 123456 the bytes before it add
    // up to 66 (64 + 226 + 1 + 12 + 19, less 256), so BE is stored.
    d[9] = static_cast<char>(-header);
    for (int s = 0; s < slotTable.size(); ++s) {
        d[10 + 3 * s] = static_cast<char>(slotTable[s].first);
        d[11 + 3 * s] = static_cast<char>(slotTable[s].second & 0xFF);
        d[12 + 3 * s] = static_cast<char>(slotTable[s].second >> 8);
    }
    const QByteArray text = "EMIT TEST CARD";
    d.replace(160, text.size(), text);
    quint8 total = 0;
    for (int i = 0; i < 216; ++i)
        total += static_cast<quint8>(d[i]);
    // Covers everything before it, the header check and the text included, so it has to be
    // computed last.
    d[216] = static_cast<char>(-total);
    return d;
}

// Applying the XOR twice gives the plain bytes back. The FF FF preamble becomes 20 20 on the wire.
inline QByteArray EmitWire(QByteArray decoded) {
    for (char& byte : decoded)
        byte = static_cast<char>(static_cast<quint8>(byte) ^ 0xDF);
    return decoded;
}

// MTR4 'M' message.
inline QByteArray MtrCard(quint32 packet, int number, const QList<std::pair<int, int>>& slotTable) {
    QByteArray m(234, '\0');
    m[0] = m[1] = m[2] = m[3] = static_cast<char>(0xFF);
    // Counts the bytes from this one to the end: 234 less the four of the preamble.
    m[4] = static_cast<char>(230);
    m[5] = 'M';
    m[6] = 0x2A; // reader id
    const char stamp[] = {26, 5, 17, 11, 30, 15};
    for (int i = 0; i < 6; ++i)
        m[8 + i] = stamp[i];
    for (int i = 0; i < 4; ++i)
        m[16 + i] = static_cast<char>(packet >> (8 * i) & 0xFF);
    m[20] = static_cast<char>(number & 0xFF);
    m[21] = static_cast<char>(number >> 8 & 0xFF);
    m[22] = static_cast<char>(number >> 16 & 0xFF);
    m[23] = 7;
    m[24] = 20;
    quint8 header = 0;
    for (int i = 20; i < 25; ++i)
        header += static_cast<quint8>(m[i]);
    m[25] = static_cast<char>(-header);
    for (int s = 0; s < slotTable.size(); ++s) {
        m[26 + 3 * s] = static_cast<char>(slotTable[s].first);
        m[27 + 3 * s] = static_cast<char>(slotTable[s].second & 0xFF);
        m[28 + 3 * s] = static_cast<char>(slotTable[s].second >> 8);
    }
    quint8 sum = 0;
    for (int i = 0; i < 232; ++i)
        sum += static_cast<quint8>(m[i]);
    // Stored as the plain sum, while the card header check at byte 25 is negated.
    m[232] = static_cast<char>(sum);
    return m;
}

// A scripted SI station: replies built as the station sends them (wake
// byte, station code 0017).
inline QByteArray Reply(quint8 command, const QByteArray& data) {
    return Hex("FF") + MakeSiFrame(command, Hex("0017") + data);
}

inline QByteArray Settings(quint8 mode, quint8 protocol) {
    QByteArray bytes(128, '\0');
    bytes[0x71] = static_cast<char>(mode);
    bytes[0x74] = static_cast<char>(protocol);
    // The leading zero moves everything up by one, so the mode is at 0x72 of the returned bytes.
    return Hex("00") + bytes;
}

inline QByteArray BlockReply(quint8 command, int block, const QByteArray& data) {
    return Reply(command, QByteArray(1, static_cast<char>(block)) + data);
}

} // namespace kavro::reader::test
