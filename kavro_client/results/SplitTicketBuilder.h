#pragma once

#include "ResultList.h"
#include "SplitTicket.h"
#include "results/ResultIndex.h"
#include "results/ResultSource.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kavro::client {

// The split ticket of the latest readout of a card, made from the result
// list of the same source (BuildResultList), so that the ticket's status,
// times, points and place are the list's as it stands.
//
// Foot-O: one line per control of the runner's course, with the split time
// since the start, the leg time since the control before and the leg's place
// among the course's runners with a time for that leg; then the finish.
// Score-O: one line per control that counts (each control's first punch,
// in the card's order) with the points the evaluation gave it; then the
// finish.
//
// None, with the reason, when the event holds no readout of the card, or
// when its latest readout counts for no runner's result (a card no runner
// uses, a runner without a course, a runner whose later readout counts).
std::optional<SplitTicket> BuildSplitTicket(const ResultSource& source, int cardNumber,
                                            QString* reason);
// The same from a list and the index it was made from (a list kept current,
// LiveResultList).
std::optional<SplitTicket> BuildSplitTicket(const ResultIndex& index, const ResultList& list,
                                            int cardNumber, QString* reason);

} // namespace kavro::client
