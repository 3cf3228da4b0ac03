#include "results/ResultRanking.h"

#include "CclsSort.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kavro::client {

namespace {

// Running times up to this many seconds keep their order in a rank key;
// result points are kept to a thousandth.
constexpr qint64 kTimeSpan = 100000000;
constexpr qint64 kUnknownTime = kTimeSpan - 1;

int StatusOrder(ResultStatus status) {
    switch (status) {
    case ResultStatus::OK:
        return 0;
    case ResultStatus::MissingPunch:
        return 1;
    case ResultStatus::OverTime:
        return 2;
    case ResultStatus::NotEvaluable:
        return 3;
    case ResultStatus::DidNotFinish:
        return 4;
    case ResultStatus::Active:
        return 5;
    case ResultStatus::Inactive:
        return 6;
    case ResultStatus::DidNotStart:
        return 7;
    case ResultStatus::NotCompeting:
        return 8;
    }
    return 9;
}

bool NameBefore(const ResultListRow& a, const ResultListRow& b) {
    const int byName = a.name.compare(b.name);
    return byName != 0 ? byName < 0 : a.runnerNumber < b.runnerNumber;
}

qint64 TimeKey(int seconds) {
    return seconds < 0 ? kUnknownTime : std::min<qint64>(seconds, kUnknownTime);
}

} // namespace

// The rows are moved about by their positions, not as rows. The sort list
// puts a line before the lines of an equal key, so the placed rows go in
// with equal keys by name from the last.
void PlaceRows(QList<ResultListRow>* rows, const RankKey& key) {
    const QList<ResultListRow>& all = *rows;
    std::vector<qsizetype> placed;
    std::vector<qsizetype> others;
    for (qsizetype i = 0; i < all.size(); ++i)
        (all[i].status == ResultStatus::OK ? placed : others).push_back(i);
    std::sort(others.begin(), others.end(), [&all](qsizetype a, qsizetype b) {
        const int order = StatusOrder(all[a].status) - StatusOrder(all[b].status);
        return order != 0 ? order < 0 : NameBefore(all[a], all[b]);
    });
    // Names are compared only between rows of an equal key.
    std::vector<qint64> keys(static_cast<std::size_t>(all.size()));
    for (const qsizetype i : placed)
        keys[static_cast<std::size_t>(i)] = key(all[i]);
    std::sort(placed.begin(), placed.end(), [&all, &keys](qsizetype a, qsizetype b) {
        const qint64 keyA = keys[static_cast<std::size_t>(a)];
        const qint64 keyB = keys[static_cast<std::size_t>(b)];
        return keyA != keyB ? keyA < keyB : NameBefore(all[b], all[a]);
    });
    QList<std::pair<QVariant, qint32>> lines;
    lines.reserve(static_cast<qsizetype>(placed.size()));
    for (const qsizetype i : placed)
        lines.append({QVariant(keys[static_cast<std::size_t>(i)]), static_cast<qint32>(i)});
    CclsSort sort;
    sort.AddLongs(lines);
    sort.CalcRankOrder();
    QList<ResultListRow> ranked;
    ranked.reserve(all.size());
    for (int position = 1; position <= sort.Count(); ++position) {
        ranked.append(std::move((*rows)[sort.LongItem(position)]));
        ranked.last().place = sort.LineObject(position).RankOrder;
    }
    for (const qsizetype i : others) {
        ranked.append(std::move((*rows)[i]));
        ranked.last().place = 0;
    }
    *rows = std::move(ranked);
}

namespace {

// The order PlaceRows puts rows in: placed rows by key, then by name; the
// others by status, then by name.
bool RowBefore(const ResultListRow& a, const ResultListRow& b, const RankKey& key) {
    const bool placedA = a.status == ResultStatus::OK;
    const bool placedB = b.status == ResultStatus::OK;
    if (placedA != placedB)
        return placedA;
    if (placedA) {
        const qint64 keyA = key(a);
        const qint64 keyB = key(b);
        if (keyA != keyB)
            return keyA < keyB;
    } else if (StatusOrder(a.status) != StatusOrder(b.status)) {
        return StatusOrder(a.status) < StatusOrder(b.status);
    }
    return NameBefore(a, b);
}

} // namespace

void ReplaceRunnerRow(QList<ResultListRow>* rows, int runner, const ResultListRow* row,
                      const RankKey& key) {
    qsizetype from = rows->size();
    for (qsizetype i = 0; i < rows->size(); ++i) {
        if (rows->at(i).runnerNumber == runner) {
            rows->removeAt(i);
            from = i;
            break;
        }
    }
    if (row) {
        ResultListRow added = *row;
        added.place = 0;
        const auto at = std::lower_bound(rows->cbegin(), rows->cend(), added,
                                         [&key](const ResultListRow& a, const ResultListRow& b) {
                                             return RowBefore(a, b, key);
                                         });
        const qsizetype position = at - rows->cbegin();
        rows->insert(position, std::move(added));
        from = std::min(from, position);
    }
    // The places of the placed rows from there on (competition ranks).
    for (qsizetype i = from; i < rows->size() && rows->at(i).status == ResultStatus::OK; ++i) {
        ResultListRow& current = (*rows)[i];
        current.place = i > 0 && key(rows->at(i - 1)) == key(current) ? rows->at(i - 1).place
                                                                      : static_cast<int>(i + 1);
    }
}

qint64 ScoreRankKey(const ResultListRow& row) {
    const float points = row.resultPoint == kNoNumber ? 0.0f : row.resultPoint;
    return -std::llround(static_cast<double>(points) * 1000.0) * kTimeSpan +
           TimeKey(row.runningSeconds);
}

qint64 FootRankKey(const ResultListRow& row) {
    return TimeKey(row.runningSeconds);
}

} // namespace kavro::client
