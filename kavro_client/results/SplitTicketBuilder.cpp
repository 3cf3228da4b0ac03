/*
 * Builds the split ticket of a card by finding its latest readout in the index and then the list
 * row that carries this readout's id. The row supplies status, times and splits, and its part
 * supplies the course name and the rows to compare legs with. Foot-O lines get leg times and
 * places computed here; Score-O lines get points by evaluating the readout's punches again. A
 * missing readout or row ends the work with a reason.
 */
#include "results/SplitTicketBuilder.h"

#include "results/ResultListBuilder.h"
#include "results/ScoreRules.h"
#include "text/ClientTexts.h"

#include <QHash>

#include <algorithm>

namespace kavro::client {

namespace {

// Both pointers lead into the searched list, which must outlive them unchanged; both are null when
// nothing was found.
struct RowInList {
    const ResultListPart* part = nullptr;
    const ResultListRow* row = nullptr;
};

RowInList RowOfReadout(const ResultList& list, qint64 readoutId) {
    for (const ResultListPart& part : list.parts) {
        for (const ResultListRow& row : part.rows) {
            if (row.readoutId == readoutId)
                return {&part, &row};
        }
    }
    return {};
}

// The leg times of a Foot-O row: one per split, then the finish; -1 where
// either end of the leg is unknown.
QList<int> LegSeconds(const ResultListRow& row) {
    // Splits of 60, missed and 200 with a finish at 260 give 60, -1, -1 and 60: the missed control
    // spoils the leg to it and the leg from it, and the control at 200 starts a new known leg.
    QList<int> legs;
    int before = 0; // the start
    bool beforeKnown = true;
    auto leg = [&before, &beforeKnown](bool known, int seconds) {
        return known && beforeKnown && seconds >= before ? seconds - before : -1;
    };
    for (const ResultSplit& split : row.splits) {
        const bool known = split.punched && split.seconds >= 0;
        legs.append(leg(known, split.seconds));
        beforeKnown = known;
        if (known)
            before = split.seconds;
    }
    legs.append(leg(row.runningSeconds >= 0, row.runningSeconds));
    return legs;
}

// The place of each of `mine` among the same legs of every row of the
// course: one more than the number of shorter times.
QList<int> LegPlaces(const QList<int>& mine, const ResultListPart& part) {
    QList<QList<int>> all;
    for (const ResultListRow& row : part.rows) {
        // Rows with another number of splits are left out, which also keeps legs[leg] below in
        // range.
        if (row.splits.size() + 1 == mine.size())
            all.append(LegSeconds(row));
    }
    QList<int> places;
    for (qsizetype leg = 0; leg < mine.size(); ++leg) {
        if (mine[leg] < 0) {
            // Place 0 marks a leg without a time, and keeps the list as long as the legs.
            places.append(0);
            continue;
        }
        // The runner's own row is among those compared, but its time is not shorter than itself.
        // Equal times share a place: 50, 50 and 60 give 1, 1 and 3.
        const auto faster = std::count_if(all.cbegin(), all.cend(), [&](const QList<int>& legs) {
            return legs[leg] >= 0 && legs[leg] < mine[leg];
        });
        places.append(static_cast<int>(faster) + 1);
    }
    return places;
}

SplitTicketLine FinishLine(const ResultListRow& row) {
    SplitTicketLine finish;
    finish.finish = true;
    finish.splitSeconds = row.runningSeconds;
    // This looks at the finish time itself, so a runner with a finish but no start counts as
    // punched here although the running time is -1.
    finish.punched = row.finishTime != kNoDateTime;
    return finish;
}

QList<SplitTicketLine> FootLines(const ResultListRow& row, const ResultListPart& part) {
    const QList<int> legs = LegSeconds(row);
    const QList<int> places = LegPlaces(legs, part);
    QList<SplitTicketLine> lines;
    for (const ResultSplit& split : row.splits) {
        SplitTicketLine line;
        line.controlCode = split.controlCode;
        line.punched = split.punched;
        line.splitSeconds = split.punched ? split.seconds : -1;
        lines.append(line);
    }
    lines.append(FinishLine(row));
    // Legs, places and lines all hold one entry per split plus the finish, so one index serves the
    // three.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines[i].legSeconds = legs[i];
        lines[i].legPlace = places[i];
    }
    return lines;
}

// The points each punched control brought, as the evaluation counts them.
QHash<int, float> ControlPoints(const ScoreCourse& course, const QList<CardPunch>& punches) {
    // No times are given, so under a time limit the outcome is not evaluable; the punch rows carry
    // their points all the same, and only they are used.
    ScoreInput input;
    input.punches = punches;
    const ScoreOutcome outcome = EvaluateScore(course, input);
    QHash<int, float> points;
    for (const kavro::Punch& punch : outcome.punches) {
        // The finish row's code "F" is no number and drops out here.
        bool isCode = false;
        const int code = punch.Code.toInt(&isCode);
        if (isCode)
            points.insert(code, std::max(points.value(code, 0.0f), punch.Point));
    }
    return points;
}

QList<SplitTicketLine> ScoreLines(const ResultListRow& row, const StoredReadout& readout,
                                  const ScoreCourse& course) {
    const QHash<int, float> points = ControlPoints(course, readout.values.punches);
    QList<SplitTicketLine> lines;
    for (const ResultSplit& split : row.splits) {
        SplitTicketLine line;
        line.controlCode = split.controlCode;
        line.splitSeconds = split.seconds;
        // A control that is not on the score course brings 0.
        line.points = points.value(split.controlCode, 0.0f);
        lines.append(line);
    }
    lines.append(FinishLine(row));
    return lines;
}

} // namespace

std::optional<SplitTicket> BuildSplitTicket(const ResultSource& source, int cardNumber,
                                            QString* reason) {
    // The same index must serve the list and the ticket, since the readout found in one is looked
    // up by id in the other.
    const ResultIndex index(source);
    return BuildSplitTicket(index, BuildResultList(index, QDateTime::currentDateTime()), cardNumber,
                            reason);
}

std::optional<SplitTicket> BuildSplitTicket(const ResultIndex& index, const ResultList& list,
                                            int cardNumber, QString* reason) {
    const StoredReadout* readout = index.LatestReadoutOfCard(cardNumber);
    if (!readout) {
        *reason =
            ClientText("RES_CLIENT_TICKET_NO_READOUT", "the event holds no readout of card %1")
                .arg(cardNumber);
        return std::nullopt;
    }
    // Only the latest readout is tried; an older one of the same card is not used in its place.
    const RowInList found = RowOfReadout(list, readout->id);
    if (!found.row) {
        *reason = ClientText("RES_CLIENT_TICKET_NO_RUNNER",
                             "the latest readout of card %1 counts for no runner's result")
                      .arg(cardNumber);
        return std::nullopt;
    }
    SplitTicket ticket;
    ticket.kind = list.kind;
    ticket.eventName = list.eventName;
    ticket.courseName = found.part->name;
    ticket.result = *found.row;
    ticket.lines = list.kind == ResultList::Kind::Score
                       ? ScoreLines(*found.row, *readout, index.Side().course)
                       : FootLines(*found.row, *found.part);
    return ticket;
}

} // namespace kavro::client
