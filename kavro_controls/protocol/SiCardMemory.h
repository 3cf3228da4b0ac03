#pragma once

#include "CardReadout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>

#include <optional>

namespace kavro::reader {

// Decoding the memory of SI cards (big-endian; an empty time is EE EE).
//
// SI-Card 5 (128 bytes): number in bytes 4-5, series in byte 6; start 0x13,
// finish 0x15, check 0x19 as 12-hour times; 0x17 = punch count + 1; punch
// rows of 16 bytes from 0x20: the first byte of row r is the code of punch
// 31 + r (no time), then five punches of code, time high, time low.
//
// SI-Card 6 (blocks of 128): number bytes 11-13, punch count 18, 4-byte
// records finish 20, start 24, check 28; punches in blocks 6 and 7, then 2-5.
//
// SI-Card 8, 9, 10, 11, SIAC, pCard: block 0 holds check 8, start 12,
// finish 16, punch count 22, card type in the low nibble of byte 24, number
// in bytes 25-27. Punch records run from SI-Card 9 block 0 byte 56, SI-Card 8
// block 1 byte 8, pCard block 1 byte 48, SI-Card 10/11/SIAC block 4 byte 0.
//
// A 4-byte record is PTD CN TH TL: PTD bit 0 PM, bits 6-7 the high bits of
// the code, TH:TL seconds within the half day.

// Card blocks by block number.
using SiBlocks = QMap<int, QByteArray>;

enum class SiFamily { Card5, Card6, Card8 };

// The type nibble of SI-Card 8 family block 0.
inline constexpr int kSiType9 = 0x1;
inline constexpr int kSiType8 = 0x2;
inline constexpr int kSiTypePCard = 0x4;
inline constexpr int kSiTypeTCard = 0x6;
inline constexpr int kSiType10 = 0xF;

inline constexpr int kSi5TimedPunches = 30;
inline constexpr int kSi5Punches = 36;

// Times without AM/PM: the smallest time at or after `reference` that is
// `halfDaySeconds` plus a whole number of 12-hour steps.
int PlaceTwelveHourTime(int halfDaySeconds, int reference);

// An SI-Card 5. Its 12-hour times are placed in order: start and check in
// the 12 hours up to `clockOfDay` (the time it is read), each punch not
// before the start or the punch before it, the finish not before the last.
std::optional<CardReadout> DecodeSiCard5(QByteArrayView memory, int clockOfDay);

// The blocks of an SI-Card 6 still to be read once block 0 is known.
QList<int> SiCard6BlocksNeeded(QByteArrayView block0);
std::optional<CardReadout> DecodeSiCard6(const SiBlocks& blocks);

// The card type name of SI-Card 8 family block 0, or "" when unsupported.
QString SiCard8TypeName(QByteArrayView block0);
// The blocks after block 0 that hold the card's punches; nothing when the
// card type is not supported.
std::optional<QList<int>> SiCard8BlocksNeeded(QByteArrayView block0);
std::optional<CardReadout> DecodeSiCard8(const SiBlocks& blocks);

// True for the card numbers of SI-Card 10, 11 and SIAC, which a station
// sends in one go (blocks 0, 4, 5, 6, 7).
bool IsSiCard10Number(int cardNumber);

} // namespace kavro::reader
