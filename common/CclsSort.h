#pragma once

#include "CclsSortLine.h"
#include "KeyedList.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <utility>

namespace kavro {

// A list that keeps its lines in ascending key order as they are added, and
// computes competition ranks over them.
//
// Keys are numbers (compared by value) or strings (compared by UTF-16 code
// units, case-sensitively); one list holds keys of one kind (were they mixed,
// numbers come before strings). A new line goes before every line with an
// equal or greater key, so equal keys stand in reverse order of addition.
// The insertion point is found with a galloping search whose first step
// covers a quarter to a half of the list.
//
// Object references travel in a QVariant (a QObject pointer or a shared
// pointer, as the caller chooses). Positions (RankIndex) run from 1 to
// Count(); a position outside that range throws std::out_of_range.
class CclsSort {
public:
    CclsSort();

    // Adds a line, also stored under the string key `item`. An item already
    // present (letter case ignored) throws std::invalid_argument and adds nothing.
    void AddString(const QVariant& sortKey, const QString& item);
    void AddObject(const QVariant& sortKey, const QVariant& item);
    void AddLong(const QVariant& sortKey, qint32 item);
    // Adds the lines as AddLong would, one after the other, and gives the
    // same list (equal keys in reverse order of addition), but sorts once:
    // n log n for many lines where one by one they would move the rest.
    void AddLongs(const QList<std::pair<QVariant, qint32>>& lines);
    // Adds a line sorted and stored under the string `sortKey`; when that
    // string is already present nothing is added and nothing is reported.
    void AddObjectByStringKey(const QString& sortKey, const QVariant& item,
                              const QVariant& itemLabel = QVariant());

    // RankOrder of the line stored under the string key; std::out_of_range
    // when there is none.
    qint32 RankOrder(const QString& item) const;
    QString StringItem(int rankIndex) const;
    qint32 LongItem(int rankIndex) const;
    QVariant ObjectItem(int rankIndex) const;
    QVariant SortKey(int rankIndex) const;
    int Count() const;
    const CclsSortLine& LineObject(int rankIndex) const;
    CclsSortLine& LineObject(int rankIndex);
    const KeyedList<CclsSortLine>& LineSet() const;

    // Competition ranking over the ascending keys: keys 3, 5, 5, 7 give the
    // ranks 1, 2, 2, 4.
    void CalcRankOrder();
    void Clear();

    // -1, 0 or 1 as a is less than, equal to or greater than b.
    static int CompareKeys(const QVariant& a, const QVariant& b);

private:
    bool addLine(CclsSortLine line, const QString& key);
    void countAddition();
    int insertionPoint(const QVariant& key) const;
    const CclsSortLine& line(int rankIndex) const;

    KeyedList<CclsSortLine> lines_;
    std::array<qint32, 31> steps_{};
    qint32 lineCount_ = 0;
    qint32 level_ = 0;
};

} // namespace kavro
