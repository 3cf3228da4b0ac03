/*
 * Decodes the memory images of SI cards into readouts. Cards of the 6 and 8 families are read in
 * 128-byte blocks: block 0 tells which further blocks hold punches, and the decoder lays these out
 * in one flat memory and refuses the card if one is missing. Their records carry a half-day bit,
 * so times come out directly. Card 5 stores bare 12-hour times, which are placed on the day by the
 * clock and by the order of the punches.
 */
#include "SiCardMemory.h"

namespace kavro::reader {

namespace {

constexpr int kEmptyTime = 0xEEEE;
constexpr int kBlockSize = 128;

constexpr int kSi5NumberAt = 4;
constexpr int kSi5SeriesAt = 6;
constexpr int kSi5StartAt = 0x13;
constexpr int kSi5FinishAt = 0x15;
constexpr int kSi5CountAt = 0x17;
constexpr int kSi5CheckAt = 0x19;
constexpr int kSi5PunchesAt = 0x20;

constexpr int kSi6NumberAt = 11;
constexpr int kSi6CountAt = 18;
constexpr int kSi6FinishAt = 20;
constexpr int kSi6StartAt = 24;
constexpr int kSi6CheckAt = 28;
constexpr int kSi6MaxPunches = 192;
constexpr int kRecordsPerBlock = kBlockSize / 4;

constexpr int kSi8CheckAt = 8;
constexpr int kSi8StartAt = 12;
constexpr int kSi8FinishAt = 16;
constexpr int kSi8CountAt = 22;
constexpr int kSi8TypeAt = 24;
constexpr int kSi8NumberAt = 25;

quint8 At(QByteArrayView bytes, int index) {
    return static_cast<quint8>(bytes[index]);
}

int Word(QByteArrayView bytes, int at) {
    return At(bytes, at) << 8 | At(bytes, at + 1);
}

int Number3(QByteArrayView bytes, int at) {
    return At(bytes, at) << 16 | At(bytes, at + 1) << 8 | At(bytes, at + 2);
}

// A 12-hour time of the card, or nothing when it is empty or out of range.
std::optional<int> HalfDayTime(int value) {
    // Valid times run from 0 to 43199, so a corrupt value cannot spill into the other half of the
    // day.
    if (value == kEmptyTime || value >= kSecondsPerHalfDay)
        return std::nullopt;
    return value;
}

struct Record {
    int code = 0;
    std::optional<int> seconds;
};

Record ReadRecord(QByteArrayView bytes, int at) {
    const quint8 ptd = At(bytes, at);
    Record record;
    // The top two bits of the first byte extend the code to ten bits, and its lowest bit marks the
    // second half of the day. Bytes 41 05 0E 10 give code 256 + 5 = 261 and time 3600 + 43200 =
    // 46800, which is 13:00:00.
    record.code = At(bytes, at + 1) | (ptd >> 6) << 8;
    if (const auto time = HalfDayTime(Word(bytes, at + 2)))
        record.seconds = *time + ((ptd & 0x01) ? kSecondsPerHalfDay : 0);
    return record;
}

// The whole memory of the blocks read, block b at b * 128; missing blocks
// leave their bytes at zero and are reported by `complete`.
QByteArray Flatten(const SiBlocks& blocks, const QList<int>& needed, bool* complete) {
    QByteArray memory(8 * kBlockSize, '\0');
    *complete = true;
    for (int block : needed) {
        const QByteArray data = blocks.value(block);
        // A block that was never read comes back as an empty array and fails the size test.
        if (data.size() != kBlockSize || block < 0 || block >= 8) {
            *complete = false;
            continue;
        }
        memory.replace(block * kBlockSize, kBlockSize, data);
    }
    return memory;
}

struct Si8Layout {
    int firstPunchAt = 0; // in the flat memory
    int capacity = 0;
    QString name;
};

// Finds where the punches start and how many fit, from the type nibble in block 0, which must
// reach at least to byte 27. The card number only selects the name within the SI-Card 10 group;
// the layout is the same. Each layout ends within the eight blocks: 4 * 128 + 4 * 128 = 1024 for
// the largest.
std::optional<Si8Layout> LayoutOf(QByteArrayView block0) {
    const int number = Number3(block0, kSi8NumberAt);
    switch (At(block0, kSi8TypeAt) & 0x0F) {
    case kSiType9:
        return Si8Layout{56, 50, QStringLiteral("SI-Card 9")};
    case kSiType8:
        return Si8Layout{kBlockSize + 8, 30, QStringLiteral("SI-Card 8")};
    case kSiTypePCard:
        return Si8Layout{kBlockSize + 48, 20, QStringLiteral("pCard")};
    case kSiType10: {
        QString name = QStringLiteral("SI-Card 10");
        if (number >= 8000000 && number < 9000000)
            name = QStringLiteral("SIAC");
        else if (number >= 9000000)
            name = QStringLiteral("SI-Card 11");
        return Si8Layout{4 * kBlockSize, 128, name};
    }
    default:
        return std::nullopt;
    }
}

// Turns a 0-based punch index into a flat address: 0 gives 768 (block 6), 63 gives 1020 (end of
// block 7), 64 gives 256 (block 2) and 191 gives 764 (end of block 5).
int Si6RecordAddress(int index) {
    // Punches 1-64 in blocks 6 and 7, then 65-192 in blocks 2 to 5.
    const int block = index < 2 * kRecordsPerBlock
                          ? 6 + index / kRecordsPerBlock
                          : 2 + (index - 2 * kRecordsPerBlock) / kRecordsPerBlock;
    return block * kBlockSize + (index % kRecordsPerBlock) * 4;
}

} // namespace

// Gives the first moment at or after the reference that shows this 12-hour time. With reference
// 36000 (10:00) and time 3600 (1:00), steps is 10800 and the result 46800 (13:00). The added half
// day keeps the remainder from being negative when the time is below the reference.
int PlaceTwelveHourTime(int halfDaySeconds, int reference) {
    const int steps = ((halfDaySeconds - reference) % kSecondsPerHalfDay + kSecondsPerHalfDay) %
                      kSecondsPerHalfDay;
    return reference + steps;
}

bool IsSiCard10Number(int cardNumber) {
    return cardNumber >= 7000000 && cardNumber <= 9999999;
}

std::optional<CardReadout> DecodeSiCard5(QByteArrayView memory, int clockOfDay) {
    if (memory.size() < kBlockSize)
        return std::nullopt;
    CardReadout readout;
    readout.kind = kKindSi;
    readout.cardType = QStringLiteral("SI-Card 5");
    const int series = At(memory, kSi5SeriesAt);
    const int number = Word(memory, kSi5NumberAt);
    // Series 3 with number 12345 gives 312345; series 0 and 1 add nothing to the number.
    readout.cardNumber = series >= 2 ? series * 100000 + number : number;
    if (readout.cardNumber <= 0)
        return std::nullopt;
    // The card was used in the 12 hours before it is read.
    const int earliest = clockOfDay - kSecondsPerHalfDay;
    const auto place = [](std::optional<int> time, int reference) -> std::optional<int> {
        if (!time)
            return std::nullopt;
        return PlaceTwelveHourTime(*time, reference);
    };
    // For a card read at 00:30 (1800), earliest is -41400, and a stored 11:50 (42600) becomes
    // -600, ten minutes before midnight.
    readout.check = place(HalfDayTime(Word(memory, kSi5CheckAt)), earliest);
    readout.start = place(HalfDayTime(Word(memory, kSi5StartAt)), earliest);
    // Each punch is placed at or after the last known time, so placed times never run backwards
    // and may pass beyond a 12-hour span. A punch without a time leaves the reference as it was.
    int previous = readout.start.value_or(earliest);
    // The count byte is one higher than the number of punches. Clamping covers a byte of 0 and
    // values beyond the card's capacity.
    const int count = std::clamp(At(memory, kSi5CountAt) - 1, 0, kSi5Punches);
    for (int i = 0; i < count; ++i) {
        ReadPunch punch;
        if (i < kSi5TimedPunches) {
            // Punches take three bytes, five to a 16-byte row, and the first byte of each row is
            // skipped: punch 4 is at 0x2D and punch 5 at 0x31. Those skipped bytes hold the codes
            // of the later punches, which have no time.
            const int at = kSi5PunchesAt + 3 * i + i / 5 + 1;
            punch.code = At(memory, at);
            punch.seconds = place(HalfDayTime(Word(memory, at + 1)), previous);
            previous = punch.seconds.value_or(previous);
        } else {
            punch.code = At(memory, kSi5PunchesAt + 16 * (i - kSi5TimedPunches));
        }
        readout.punches.append(punch);
    }
    // Placed last because it must follow the final timed punch.
    readout.finish = place(HalfDayTime(Word(memory, kSi5FinishAt)), previous);
    return readout;
}

QList<int> SiCard6BlocksNeeded(QByteArrayView block0) {
    QList<int> blocks = {6, 7};
    const int count = std::min<int>(At(block0, kSi6CountAt), kSi6MaxPunches);
    // Blocks 6 and 7 hold the first 64 punches and are always listed; each further block serves 32
    // more. With 100 punches, blocks 2 and 3 are added, since 100 exceeds 64 and 96 but not 128.
    for (int block = 2; block <= 5; ++block)
        if (count > 2 * kRecordsPerBlock + (block - 2) * kRecordsPerBlock)
            blocks.append(block);
    return blocks;
}

std::optional<CardReadout> DecodeSiCard6(const SiBlocks& blocks) {
    const QByteArray block0 = blocks.value(0);
    if (block0.size() != kBlockSize)
        return std::nullopt;
    bool complete = false;
    const QByteArray memory =
        Flatten(blocks, QList<int>{0} + SiCard6BlocksNeeded(block0), &complete);
    if (!complete)
        return std::nullopt;
    CardReadout readout;
    readout.kind = kKindSi;
    readout.cardType = QStringLiteral("SI-Card 6");
    readout.cardNumber = Number3(memory, kSi6NumberAt);
    if (readout.cardNumber <= 0)
        return std::nullopt;
    readout.finish = ReadRecord(memory, kSi6FinishAt).seconds;
    readout.start = ReadRecord(memory, kSi6StartAt).seconds;
    readout.check = ReadRecord(memory, kSi6CheckAt).seconds;
    // The same cap as in SiCard6BlocksNeeded, so each record read here lies in a block known to be
    // present.
    const int count = std::min<int>(At(memory, kSi6CountAt), kSi6MaxPunches);
    for (int i = 0; i < count; ++i) {
        const Record record = ReadRecord(memory, Si6RecordAddress(i));
        readout.punches.append({record.code, record.seconds});
    }
    return readout;
}

QString SiCard8TypeName(QByteArrayView block0) {
    const auto layout = LayoutOf(block0);
    return layout ? layout->name : QString();
}

// Nothing means an unsupported card type; an empty list means that block 0 is all that is needed.
std::optional<QList<int>> SiCard8BlocksNeeded(QByteArrayView block0) {
    const auto layout = LayoutOf(block0);
    if (!layout)
        return std::nullopt;
    const int count = std::min<int>(At(block0, kSi8CountAt), layout->capacity);
    QList<int> blocks;
    // Without this, an SI-Card 8 with no punches would still ask for block 1, because its punch
    // area starts inside that block.
    if (count == 0)
        return blocks;
    // On an SI-Card 9, 18 punches end at byte 56 + 72 - 1 = 127 and need no further block; the
    // 19th needs block 1.
    const int last = layout->firstPunchAt + 4 * count - 1;
    for (int block = layout->firstPunchAt / kBlockSize; block <= last / kBlockSize; ++block)
        if (block != 0)
            blocks.append(block);
    return blocks;
}

std::optional<CardReadout> DecodeSiCard8(const SiBlocks& blocks) {
    const QByteArray block0 = blocks.value(0);
    if (block0.size() != kBlockSize)
        return std::nullopt;
    const auto layout = LayoutOf(block0);
    const auto needed = SiCard8BlocksNeeded(block0);
    if (!layout || !needed)
        return std::nullopt;
    bool complete = false;
    const QByteArray memory = Flatten(blocks, QList<int>{0} + *needed, &complete);
    if (!complete)
        return std::nullopt;
    CardReadout readout;
    readout.kind = kKindSi;
    readout.cardType = layout->name;
    readout.cardNumber = Number3(memory, kSi8NumberAt);
    if (readout.cardNumber <= 0)
        return std::nullopt;
    readout.check = ReadRecord(memory, kSi8CheckAt).seconds;
    readout.start = ReadRecord(memory, kSi8StartAt).seconds;
    readout.finish = ReadRecord(memory, kSi8FinishAt).seconds;
    // The count is capped by the layout as it was when the blocks were chosen, so a larger count
    // byte cannot lead past the loaded punches.
    const int count = std::min<int>(At(memory, kSi8CountAt), layout->capacity);
    for (int i = 0; i < count; ++i) {
        const Record record = ReadRecord(memory, layout->firstPunchAt + 4 * i);
        readout.punches.append({record.code, record.seconds});
    }
    return readout;
}

} // namespace kavro::reader
