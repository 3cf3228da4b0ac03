#include "ResultRanking.h"

#include "CclsSort.h"

#include <algorithm>
#include <cmath>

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

// The placed rows in key order with their places. The sort list puts a line
// before the lines of an equal key, so the rows go in by name from the last.
QList<ResultListRow> Ranked(QList<ResultListRow> rows,
                            const std::function<qint64(const ResultListRow&)>& key) {
    std::sort(rows.begin(), rows.end(),
              [](const ResultListRow& a, const ResultListRow& b) { return NameBefore(b, a); });
    QList<std::pair<QVariant, qint32>> lines;
    lines.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        lines.append({QVariant(key(rows[i])), static_cast<qint32>(i)});
    CclsSort sort;
    sort.AddLongs(lines);
    sort.CalcRankOrder();
    QList<ResultListRow> ranked;
    ranked.reserve(rows.size());
    for (int position = 1; position <= sort.Count(); ++position) {
        ResultListRow row = rows[sort.LongItem(position)];
        row.place = sort.LineObject(position).RankOrder;
        ranked.append(row);
    }
    return ranked;
}

} // namespace

void PlaceRows(QList<ResultListRow>* rows, const std::function<qint64(const ResultListRow&)>& key) {
    QList<ResultListRow> placed;
    QList<ResultListRow> others;
    for (ResultListRow& row : *rows) {
        row.place = 0;
        (row.status == ResultStatus::OK ? placed : others).append(row);
    }
    std::sort(others.begin(), others.end(), [](const ResultListRow& a, const ResultListRow& b) {
        const int order = StatusOrder(a.status) - StatusOrder(b.status);
        return order != 0 ? order < 0 : NameBefore(a, b);
    });
    *rows = Ranked(std::move(placed), key) + others;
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
