#pragma once

#include "ResultList.h"

#include <QList>

#include <functional>

namespace kavro::client {

// Puts the rows in result order: the rows with status OK first, in
// ascending order of `key`, equal keys sharing a place (1, 2, 2, 4) and
// standing in name order; then the others, by status (MissingPunch,
// OverTime, NotEvaluable, DidNotFinish, Active, Inactive, DidNotStart,
// NotCompeting), then by
// name, without a place.
using RankKey = std::function<qint64(const ResultListRow&)>;

void PlaceRows(QList<ResultListRow>* rows, const RankKey& key);

// Rows placed as PlaceRows places them, with the row of runner `runner`
// taken out and `row` (when given) put in where PlaceRows would put it; the
// places that follow change with it.
void ReplaceRunnerRow(QList<ResultListRow>* rows, int runner, const ResultListRow* row,
                      const RankKey& key);

// Score-O: more result points first, then the shorter running time; an
// unknown running time after every known one.
qint64 ScoreRankKey(const ResultListRow& row);
// Foot-O: the running time.
qint64 FootRankKey(const ResultListRow& row);

} // namespace kavro::client
