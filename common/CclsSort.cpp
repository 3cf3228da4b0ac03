/*
 * Keeps a list sorted while it grows and ranks it on request. Single additions go through addLine,
 * which updates the search level, asks insertionPoint for a position and inserts there; AddLongs
 * sorts its batch apart and merges it in one pass. Both rely on the order CompareKeys defines.
 * lineCount_ mirrors the length of lines_ and, with level_, steers the search, so the three change
 * together. Additions do not renumber ranks: call CalcRankOrder after the last one, before reading
 * RankOrder.
 */
#include "CclsSort.h"

#include <QMetaType>

#include <algorithm>
#include <stdexcept>

namespace kavro {

namespace {

bool IsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

template <typename T> int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

CclsSort::CclsSort() {
    steps_[0] = 1;
    // steps_[i] is 2 to the power i; the 31 entries end at 2^30, the largest power of two a qint32
    // holds.
    for (std::size_t i = 1; i < steps_.size(); ++i)
        steps_[i] = steps_[i - 1] * 2;
    Clear();
}

int CclsSort::CompareKeys(const QVariant& a, const QVariant& b) {
    const bool numberA = IsNumber(a);
    const bool numberB = IsNumber(b);
    if (numberA && numberB) {
        // Integers compare exactly as 64-bit values: 2^53 and 2^53 + 1 differ here but would be
        // equal as doubles. An unsigned 64-bit key may exceed the signed range, so it is compared
        // as a double, like the floating types.
        if (a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float &&
            b.typeId() != QMetaType::Double && b.typeId() != QMetaType::Float &&
            a.typeId() != QMetaType::ULongLong && b.typeId() != QMetaType::ULongLong)
            return Order(a.toLongLong(), b.toLongLong());
        return Order(a.toDouble(), b.toDouble());
    }
    if (numberA != numberB)
        return numberA ? -1 : 1;
    return Order(a.toString(), b.toString());
}

void CclsSort::AddString(const QVariant& sortKey, const QString& item) {
    if (lines_.ContainsKey(item))
        throw std::invalid_argument("CclsSort::AddString: item already present: " +
                                    item.toStdString());
    addLine(CclsSortLine{sortKey, item, QVariant(), 0}, item);
}

void CclsSort::AddObject(const QVariant& sortKey, const QVariant& item) {
    addLine(CclsSortLine{sortKey, item, QVariant(), 0}, QString());
}

void CclsSort::AddLong(const QVariant& sortKey, qint32 item) {
    addLine(CclsSortLine{sortKey, QVariant(item), QVariant(), 0}, QString());
}

void CclsSort::AddObjectByStringKey(const QString& sortKey, const QVariant& item,
                                    const QVariant& itemLabel) {
    // The lookup ignores letter case while CompareKeys does not, so "abc" is dropped when "ABC" is
    // present, although the two would sort apart.
    if (lines_.ContainsKey(sortKey))
        return;
    addLine(CclsSortLine{sortKey, item, itemLabel, 0}, sortKey);
}

// The search level follows the count of lines as each addition starts.
void CclsSort::countAddition() {
    // Counts of 4, 8, 16 and so on each raise the level by one: with 8 to 15 lines it is 2, a
    // first step of 4. The test is for equality, so it has to run at every count.
    if (level_ + 2 < static_cast<qint32>(steps_.size()) && steps_[level_ + 2] == lineCount_)
        ++level_;
}

bool CclsSort::addLine(CclsSortLine line, const QString& key) {
    countAddition();
    // The search must come first, since it reads the sort key that the insertion then moves away.
    const int before = insertionPoint(line.SortKey);
    if (!lines_.Insert(before, std::move(line), key))
        return false;
    ++lineCount_;
    return true;
}

void CclsSort::AddLongs(const QList<std::pair<QVariant, qint32>>& lines) {
    // The new lines in list order: ascending keys, the one added last first
    // among equal keys.
    std::vector<qsizetype> order(static_cast<std::size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&lines](qsizetype a, qsizetype b) {
        const int compared = CompareKeys(lines[a].first, lines[b].first);
        // Keys 5, 3, 5 give the index order 1, 2, 0: the later 5 stands before the earlier one.
        return compared < 0 || (compared == 0 && a > b);
    });
    // Merged with the lines already there: a new line goes before the lines
    // of an equal key, as an addition of it would put it.
    KeyedList<CclsSortLine> merged;
    merged.Reserve(lines_.Count() + static_cast<int>(lines.size()));
    auto old = lines_.begin();
    for (const qsizetype i : order) {
        while (old != lines_.end() && CompareKeys(old->SortKey, lines[i].first) < 0) {
            // The old line takes its string key along, so RankOrder still finds it in the merged
            // list.
            merged.Add(*old, old.key());
            ++old;
        }
        merged.Add(CclsSortLine{lines[i].first, QVariant(lines[i].second), QVariant(), 0});
    }
    for (; old != lines_.end(); ++old)
        merged.Add(*old, old.key());
    lines_ = std::move(merged);
    // Replays the counting line by line, because one jump could skip a power of two. Six lines
    // added to three pass the counts 4 and 8, which raises the level from 0 to 2.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        countAddition();
        ++lineCount_;
    }
}

// Galloping search for the position before which a line with `key` goes:
// after every smaller key, before every equal or greater one. Forward runs
// stop on the first key that is not smaller, backward runs on the first key
// that is smaller; each change of direction halves the step.
int CclsSort::insertionPoint(const QVariant& key) const {
    // With keys 10, 20, 30, 40, 50 and a new key 35 the first step is 2: forward over positions 1,
    // 3, 5, back by ones to 3, forward to 4, which is returned. Only a forward run at step 1 may
    // end the search there, as the position before is then known to be smaller.
    const int n = lineCount_;
    if (n == 0)
        return 1;
    auto keyAt = [this](int p) -> const QVariant& { return lines_.Item(p).SortKey; };
    int p = 1;
    bool forward = true;
    int i = level_ + 1;
    for (;;) {
        // The step stays at 1 once reached, so the last backward and forward runs can both use it.
        i = std::max(i - 1, 0);
        const int step = steps_[static_cast<std::size_t>(i)];
        if (forward) {
            for (;;) {
                p = std::min(p, n);
                if (CompareKeys(keyAt(p), key) >= 0)
                    break;
                if (p == n)
                    return n + 1;
                p += step;
            }
            if (i == 0)
                return p;
            forward = false;
        } else {
            for (;;) {
                p = std::max(p, 1);
                if (CompareKeys(keyAt(p), key) < 0)
                    break;
                if (p == 1)
                    return 1;
                p -= step;
            }
            forward = true;
        }
    }
}

const CclsSortLine& CclsSort::line(int rankIndex) const {
    if (rankIndex < 1 || rankIndex > lines_.Count())
        throw std::out_of_range("CclsSort: position out of range");
    return lines_.Item(rankIndex);
}

qint32 CclsSort::RankOrder(const QString& item) const {
    const CclsSortLine* found = lines_.Find(item);
    if (found == nullptr)
        throw std::out_of_range("CclsSort::RankOrder: no line under " + item.toStdString());
    return found->RankOrder;
}

QString CclsSort::StringItem(int rankIndex) const {
    return line(rankIndex).Item.toString();
}

qint32 CclsSort::LongItem(int rankIndex) const {
    return line(rankIndex).Item.toInt();
}

QVariant CclsSort::ObjectItem(int rankIndex) const {
    return line(rankIndex).Item;
}

QVariant CclsSort::SortKey(int rankIndex) const {
    return line(rankIndex).SortKey;
}

int CclsSort::Count() const {
    return lines_.Count();
}

const CclsSortLine& CclsSort::LineObject(int rankIndex) const {
    return line(rankIndex);
}

// The caller may change the line, but a changed SortKey does not move it, and insertionPoint needs
// the keys ascending.
CclsSortLine& CclsSort::LineObject(int rankIndex) {
    line(rankIndex); // range check
    return lines_.Item(rankIndex);
}

const KeyedList<CclsSortLine>& CclsSort::LineSet() const {
    return lines_;
}

void CclsSort::CalcRankOrder() {
    qint32 rank = 0;
    QVariant remembered;
    for (int p = 1; p <= lines_.Count(); ++p) {
        CclsSortLine& current = lines_.Item(p);
        // The first line is tested by position, since an empty string key would equal the still
        // invalid `remembered` and get rank 0.
        if (p == 1 || CompareKeys(current.SortKey, remembered) != 0) {
            remembered = current.SortKey;
            rank = p;
        }
        current.RankOrder = rank;
    }
}

void CclsSort::Clear() {
    lines_.Clear();
    // Has to follow the list: insertionPoint trusts this count and would otherwise ask for lines
    // that are gone.
    lineCount_ = 0;
    level_ = 0;
}

} // namespace kavro
