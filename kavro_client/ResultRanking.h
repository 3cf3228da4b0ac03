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
void PlaceRows(QList<ResultListRow>* rows, const std::function<qint64(const ResultListRow&)>& key);

// Score-O: more result points first, then the shorter running time; an
// unknown running time after every known one.
qint64 ScoreRankKey(const ResultListRow& row);
// Foot-O: the running time.
qint64 FootRankKey(const ResultListRow& row);

} // namespace kavro::client
