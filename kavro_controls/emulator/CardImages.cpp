/*
 * Turns a card readout into the raw bytes a reader would see: the memory blocks of an SI card, an
 * Emit frame, or an MTR4 message. The SI path picks a card type from the number, checks punch
 * count and codes against it, and only then lets a layout function write at fixed offsets. The
 * Emit and MTR4 paths share one number check, one slot table and one slot writer, and differ in
 * framing and checksums. A refused readout yields nullopt and a reason in error, which must point
 * to a string.
 */
#include "CardImages.h"

#include "EmitProtocol.h"
#include "MtrProtocol.h"

#include <QDateTime>

namespace kavro::reader {

namespace {

constexpr int kBlockSize = 128;
// Filler for bytes that no field sets in Card6Blocks and Card8Blocks. Two of them in a row equal
// the "no time" value of HalfDay.
constexpr quint8 kEmpty = 0xEE;

// High byte first, the order of SI card memory. PutSlots writes its times the other way round, so
// the two cannot be swapped.
void Put16(QByteArray& bytes, int at, int value) {
    bytes[at] = static_cast<char>(value >> 8 & 0xFF);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

void Put24(QByteArray& bytes, int at, int value) {
    bytes[at] = static_cast<char>(value >> 16 & 0xFF);
    Put16(bytes, at + 1, value);
}

// Seconds within the current half day, or 0xEEEE when there is no time. 13:00:00 is 46800 s and
// gives 3600. The half that is lost here is kept by PutRecord as a bit, while Card5Memory does not
// store it at all.
int HalfDay(const std::optional<int>& seconds) {
    if (!seconds)
        return 0xEEEE;
    // The second modulo brings a negative time into the day: -60 becomes 86340, or 23:59:00.
    const int inDay = ((*seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return inDay % kSecondsPerHalfDay;
}

// Writes a 4-byte record: flags, low code byte, half-day time. Bit 0 of the flags is the
// afternoon, bits 6 and 7 are bits 8 and 9 of the code. Code 300 at 13:00:00 gives 41 2C 0E 10 in
// hex. Without a time the afternoon bit stays clear and the time is EE EE.
void PutRecord(QByteArray& bytes, int at, int code, const std::optional<int>& seconds) {
    const int inDay = seconds ? ((*seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay : 0;
    const bool pm = seconds && inDay >= kSecondsPerHalfDay;
    bytes[at] = static_cast<char>((pm ? 0x01 : 0x00) | (code >> 8 & 0x03) << 6);
    bytes[at + 1] = static_cast<char>(code & 0xFF);
    Put16(bytes, at + 2, HalfDay(seconds));
}

// What the layout functions and the checks in BuildSiCard need to know of a card type. For the
// Card8 family, firstPunchAt + 4 * capacity must stay within the 1024 bytes that Card8Blocks
// allocates; SI-Card 10 fills them exactly with 512 + 4 * 128.
struct SiType {
    SiFamily family;
    int typeNibble; // SI-Card 8 family only
    int firstPunchAt;
    int capacity;
    QString name;
};

// Finds the type by number range; a number in none of them, such as 3000000, has no type.
std::optional<SiType> SiTypeOf(int number) {
    const auto between = [number](int low, int high) { return number >= low && number <= high; };
    // The part below the series digit must fit the 16 bits that Card5Memory gives it. So 265535 is
    // accepted, while 265536 and everything from 65536 to 199999 is not.
    if (number < 65536 || (between(200000, 499999) && number % 100000 < 65536))
        return SiType{SiFamily::Card5, 0, 0, kSi5Punches, QStringLiteral("SI-Card 5")};
    if (between(500000, 999999))
        return SiType{SiFamily::Card6, 0, 0, 192, QStringLiteral("SI-Card 6")};
    if (between(1000000, 1999999))
        return SiType{SiFamily::Card8, kSiType9, 56, 50, QStringLiteral("SI-Card 9")};
    if (between(2000000, 2999999))
        return SiType{SiFamily::Card8, kSiType8, 136, 30, QStringLiteral("SI-Card 8")};
    if (between(4000000, 4999999))
        return SiType{SiFamily::Card8, kSiTypePCard, 176, 20, QStringLiteral("pCard")};
    if (between(7000000, 7999999))
        return SiType{SiFamily::Card8, kSiType10, 512, 128, QStringLiteral("SI-Card 10")};
    if (between(8000000, 8999999))
        return SiType{SiFamily::Card8, kSiType10, 512, 128, QStringLiteral("SIAC")};
    if (between(9000000, 9999999))
        return SiType{SiFamily::Card8, kSiType10, 512, 128, QStringLiteral("SI-Card 11")};
    return std::nullopt;
}

// Lays out the single 128-byte block. It relies on BuildSiCard having limited the punches to
// kSi5Punches and the codes to one byte.
QByteArray Card5Memory(const CardReadout& readout) {
    QByteArray m(kBlockSize, '\0');
    // Numbers from 200000 up are split into a series digit and a 16-bit rest: 312345 gives series
    // 3 and 12345, stored as 30 39 in hex. Smaller numbers keep series 0 and are stored whole.
    const int series = readout.cardNumber >= 100000 ? readout.cardNumber / 100000 : 0;
    Put16(m, 4, readout.cardNumber % (series ? 100000 : 65536));
    m[6] = static_cast<char>(series);
    Put16(m, 0x13, HalfDay(readout.start));
    Put16(m, 0x15, HalfDay(readout.finish));
    Put16(m, 0x19, HalfDay(readout.check));
    // The stored value is one more than the number of punches, so an empty card holds 1.
    m[0x17] = static_cast<char>(readout.punches.size() + 1);
    for (int i = 0; i < readout.punches.size(); ++i) {
        const ReadPunch& punch = readout.punches[i];
        if (i < kSi5TimedPunches) {
            // Five 3-byte punches share a 16-byte row whose first byte is skipped. Punch 4 starts
            // at 0x2D and fills the row, so punch 5 starts at 0x31 and leaves 0x30 free.
            const int at = 0x20 + 3 * i + i / 5 + 1;
            m[at] = static_cast<char>(punch.code);
            Put16(m, at + 1, HalfDay(punch.seconds));
        } else {
            // Punches beyond the timed ones go into the skipped first bytes of the rows: 0x20,
            // 0x30 and so on. There is room for the code only, so their time is dropped.
            m[0x20 + 16 * (i - kSi5TimedPunches)] = static_cast<char>(punch.code);
        }
    }
    return m;
}

// Builds all 8 blocks, with the number, count, finish, start and check in block 0 and 32 punch
// records in each punch block.
SiBlocks Card6Blocks(const CardReadout& readout) {
    QList<QByteArray> blocks(8, QByteArray(kBlockSize, static_cast<char>(kEmpty)));
    QByteArray& b0 = blocks[0];
    Put24(b0, 11, readout.cardNumber);
    b0[18] = static_cast<char>(readout.punches.size());
    PutRecord(b0, 20, 0, readout.finish);
    PutRecord(b0, 24, 0, readout.start);
    PutRecord(b0, 28, 0, readout.check);
    for (int i = 0; i < readout.punches.size(); ++i) {
        // The first 64 punches fill blocks 6 and 7, the rest blocks 2 to 5. Punch 70 lands in
        // block 2 at offset 24, and punch 191, the last that the capacity of 192 allows, ends
        // block 5. The station's short read of blocks 0, 6 and 7 depends on this order.
        const int block = i < 64 ? 6 + i / 32 : 2 + (i - 64) / 32;
        PutRecord(blocks[block], (i % 32) * 4, readout.punches[i].code, readout.punches[i].seconds);
    }
    SiBlocks result;
    for (int b = 0; b < 8; ++b)
        result.insert(b, blocks[b]);
    return result;
}

// Writes into one flat memory and cuts it into blocks at the end, so a punch list may run across a
// block border without special care.
SiBlocks Card8Blocks(const CardReadout& readout, const SiType& type) {
    QByteArray memory(8 * kBlockSize, static_cast<char>(kEmpty));
    PutRecord(memory, 8, 0, readout.check);
    PutRecord(memory, 12, 0, readout.start);
    PutRecord(memory, 16, 0, readout.finish);
    memory[22] = static_cast<char>(readout.punches.size());
    // The type nibble tells apart the cards that share this layout; it must agree with
    // firstPunchAt, since both come from the same SiType.
    memory[24] = static_cast<char>(0xE0 | type.typeNibble);
    Put24(memory, 25, readout.cardNumber);
    for (int i = 0; i < readout.punches.size(); ++i)
        PutRecord(memory, type.firstPunchAt + 4 * i, readout.punches[i].code,
                  readout.punches[i].seconds);
    SiBlocks blocks;
    for (int b = 0; b < 8; ++b)
        blocks.insert(b, memory.mid(b * kBlockSize, kBlockSize));
    return blocks;
}

// The punch slotTable of an Emit card: the start, the punches in seconds since
// the start, the reader's own entry.
std::optional<QList<std::pair<int, int>>> EmitSlots(const CardReadout& readout, QString* error) {
    // Clock times need a start to be subtracted from. This check also makes the dereference of
    // start in the loop valid.
    if (!readout.relativeTimes && !readout.start && !readout.punches.isEmpty()) {
        *error = QStringLiteral("Card %1: an Emit card needs a START or +SECONDS times")
                     .arg(readout.cardNumber);
        return std::nullopt;
    }
    // Two slots are taken by the start entry and the reader's own entry.
    if (readout.punches.size() > kEmitSlots - 2) {
        *error = QStringLiteral("Card %1: an Emit card holds %2 punches")
                     .arg(readout.cardNumber)
                     .arg(kEmitSlots - 2);
        return std::nullopt;
    }
    QList<std::pair<int, int>> slotTable = {{0, 0}};
    int last = 0;
    for (const ReadPunch& punch : readout.punches) {
        // A missing time becomes -1, so the range check below refuses it together with punches
        // before the start. With a start of 36000, a punch at 36125 is stored as 125.
        const int seconds = !punch.seconds          ? -1
                            : readout.relativeTimes ? *punch.seconds
                                                    : *punch.seconds - *readout.start;
        if (punch.code <= 0 || punch.code >= kEmitReaderCode || seconds < 0 || seconds > 0xFFFF) {
            *error = QStringLiteral("Card %1: an Emit card cannot hold the punch %2 at %3 s")
                         .arg(readout.cardNumber)
                         .arg(punch.code)
                         .arg(seconds);
            return std::nullopt;
        }
        slotTable.append({punch.code, seconds});
        last = seconds;
    }
    // The reader's entry comes 30 s after the last punch in the list, capped to the 16 bits of a
    // slot: 65520 gives 65535, not 65550.
    slotTable.append({kEmitReaderCode, std::min(last + 30, 0xFFFF)});
    return slotTable;
}

// Writes 3 bytes per entry: the code, then the time with its low byte first. Code 100 at 300 s
// gives 64 2C 01 in hex. Slots after the table keep the zeros of the buffer.
void PutSlots(QByteArray& bytes, int firstSlot, const QList<std::pair<int, int>>& slotTable) {
    for (int s = 0; s < slotTable.size(); ++s) {
        bytes[firstSlot + 3 * s] = static_cast<char>(slotTable[s].first);
        bytes[firstSlot + 3 * s + 1] = static_cast<char>(slotTable[s].second & 0xFF);
        bytes[firstSlot + 3 * s + 2] = static_cast<char>(slotTable[s].second >> 8);
    }
}

// Byte sum modulo 256; the wrap-around is what the checksums need.
quint8 Sum(QByteArrayView bytes) {
    quint8 sum = 0;
    for (char byte : bytes)
        sum += static_cast<quint8>(byte);
    return sum;
}

bool EmitNumberFits(const CardReadout& readout, QString* error) {
    if (readout.kind != kKindEmit) {
        *error = QStringLiteral("Card %1 is a kind-1 card: an Emit reader reads kind-0 cards")
                     .arg(readout.cardNumber);
        return false;
    }
    if (readout.cardNumber > 0xFFFFFF) {
        *error = QStringLiteral("Card %1: an Emit card number has 3 bytes").arg(readout.cardNumber);
        return false;
    }
    return true;
}

} // namespace

// All refusals happen before any bytes are laid out, because the layout functions do no bounds
// checks of their own.
std::optional<SiCardImage> BuildSiCard(const CardReadout& readout, QString* error) {
    if (readout.kind != kKindSi || readout.relativeTimes) {
        *error = QStringLiteral("Card %1 is a kind-0 card: an SI station reads kind-1 cards")
                     .arg(readout.cardNumber);
        return std::nullopt;
    }
    const auto type = SiTypeOf(readout.cardNumber);
    if (!type) {
        *error = QStringLiteral("No SI card type has the number %1").arg(readout.cardNumber);
        return std::nullopt;
    }
    // SI-Card 5 stores a code in one byte, the records of the other families in 10 bits.
    const int maxCode = type->family == SiFamily::Card5 ? 255 : 1023;
    if (readout.punches.size() > type->capacity) {
        *error = QStringLiteral("Card %1: an %2 holds %3 punches")
                     .arg(readout.cardNumber)
                     .arg(type->name)
                     .arg(type->capacity);
        return std::nullopt;
    }
    for (const ReadPunch& punch : readout.punches)
        if (punch.code <= 0 || punch.code > maxCode) {
            *error = QStringLiteral("Card %1: an %2 cannot hold the code %3")
                         .arg(readout.cardNumber)
                         .arg(type->name)
                         .arg(punch.code);
            return std::nullopt;
        }
    SiCardImage image;
    image.family = type->family;
    image.typeName = type->name;
    switch (type->family) {
    case SiFamily::Card5:
        image.blocks.insert(0, Card5Memory(readout));
        break;
    case SiFamily::Card6:
        image.blocks = Card6Blocks(readout);
        break;
    case SiFamily::Card8:
        image.blocks = Card8Blocks(readout, *type);
        break;
    }
    return image;
}

std::optional<QByteArray> BuildEmitFrame(const CardReadout& readout, QString* error) {
    if (!EmitNumberFits(readout, error))
        return std::nullopt;
    const auto slotTable = EmitSlots(readout, error);
    if (!slotTable)
        return std::nullopt;
    QByteArray d(kEmitFrameSize, '\0');
    d[0] = d[1] = static_cast<char>(0xFF);
    d[2] = static_cast<char>(readout.cardNumber & 0xFF);
    d[3] = static_cast<char>(readout.cardNumber >> 8 & 0xFF);
    d[4] = static_cast<char>(readout.cardNumber >> 16 & 0xFF);
    d[6] = 14; // production week
    d[7] = 21; // production year
    // Makes bytes 2 to 9 sum to 0 modulo 256, so it must follow the number and the production
    // date. Card number 1 sums to 1 + 14 + 21 = 36 and gets 220.
    d[9] = static_cast<char>(-Sum(QByteArrayView(d).sliced(2, 7)));
    PutSlots(d, kEmitFirstSlot, *slotTable);
    const QByteArray text = QByteArrayLiteral("EMULATED EMIT CARD");
    d.replace(160, text.size(), text);
    // Makes the whole frame sum to 0 modulo 256. It has to come after every other field and before
    // the XOR, which changes all bytes, the two leading 0xFF included.
    d[kEmitFrameSize - 1] = static_cast<char>(-Sum(QByteArrayView(d).first(kEmitFrameSize - 1)));
    for (char& byte : d)
        byte = static_cast<char>(static_cast<quint8>(byte) ^ kEmitXor);
    return d;
}

// Carries the same slots as the Emit frame but is not XORed. The time stamp is the moment of this
// call, not of sending.
std::optional<QByteArray> BuildMtrCardMessage(const CardReadout& readout, quint32 packet,
                                              QString* error) {
    if (!EmitNumberFits(readout, error))
        return std::nullopt;
    const auto slotTable = EmitSlots(readout, error);
    if (!slotTable)
        return std::nullopt;
    QByteArray m(kMtrCardMessageSize, '\0');
    for (int i = 0; i < kMtrPreamble; ++i)
        m[i] = static_cast<char>(0xFF);
    m[4] = static_cast<char>(kMtrCardSizeByte);
    m[5] = 'M';
    m[6] = 0x01; // reader id
    const QDateTime now = QDateTime::currentDateTime();
    const int stamp[] = {now.date().year() % 100, now.date().month(),  now.date().day(),
                         now.time().hour(),       now.time().minute(), now.time().second()};
    for (int i = 0; i < 6; ++i)
        m[8 + i] = static_cast<char>(stamp[i]);
    // The packet number goes out low byte first, like the card number below.
    for (int i = 0; i < 4; ++i)
        m[kMtrPacketAt + i] = static_cast<char>(packet >> (8 * i) & 0xFF);
    m[kMtrCardAt] = static_cast<char>(readout.cardNumber & 0xFF);
    m[kMtrCardAt + 1] = static_cast<char>(readout.cardNumber >> 8 & 0xFF);
    m[kMtrCardAt + 2] = static_cast<char>(readout.cardNumber >> 16 & 0xFF);
    m[kMtrCardAt + 3] = 14;
    m[kMtrCardAt + 4] = 21;
    // Same rule as in the Emit frame: the five bytes before it and this one sum to 0 modulo 256.
    m[kMtrCardAt + 5] = static_cast<char>(-Sum(QByteArrayView(m).sliced(kMtrCardAt, 5)));
    PutSlots(m, kMtrFirstSlot, *slotTable);
    // Here the plain sum is stored, not its negative, and it covers the preamble too.
    m[kMtrChecksumAt] = static_cast<char>(Sum(QByteArrayView(m).first(kMtrChecksumAt)));
    return m;
}

QByteArray BuildMtrStatusMessage() {
    QByteArray s(59, '\0');
    for (int i = 0; i < kMtrPreamble; ++i)
        s[i] = static_cast<char>(0xFF);
    // The size byte counts everything after the preamble.
    s[4] = static_cast<char>(s.size() - kMtrPreamble);
    s[5] = 'S';
    s[6] = 0x01; // reader id
    // The checksum is the last byte but one; the final byte stays 0 and is not summed.
    s[s.size() - 2] = static_cast<char>(Sum(QByteArrayView(s).first(s.size() - 2)));
    return s;
}

} // namespace kavro::reader
