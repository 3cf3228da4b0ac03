#pragma once

#include "ForwardDeclarations.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kavro {

// A runner's status in a result list, with the names IOF XML 3.0 uses.
enum class ResultStatus {
    OK,
    MissingPunch, // Foot-O: a control of the course was not punched
    DidNotFinish, // a readout without a finish time
    OverTime,     // Score-O: beyond the time limit by more than the event allows
    NotEvaluable, // Score-O: no start or no finish under a time limit
    DidNotStart,  // no readout of the runner's card
    NotCompeting, // a readout that no runner of the event uses
    // No readout yet while the race runs: on the course (started, a start
    // time that has passed, or no start time known), that is still out.
    Active,
    Inactive, // no readout yet while the race runs, and the start time still to come
};

// The IOF XML 3.0 name of a status ("OK", "MissingPunch", ...); a result that
// is not evaluable is "Finished" there.
QString ResultStatusName(ResultStatus status);

// One punch of a runner's result: the control code and the seconds since
// the start; -1 when the time is unknown or the control was missed (then
// punched is false).
struct ResultSplit {
    int controlCode = 0;
    int seconds = -1;
    bool punched = true;
};

struct ResultListRow {
    int place = 0; // 1, 2, 2, 4 ...; 0 when not placed (status other than OK)
    int runnerNumber = 0;
    QString name;
    QString familyName, givenName; // the roles of the name (PersonNameOf)
    QString club;
    QString country;
    int cardNumber = 0;
    ResultStatus status = ResultStatus::OK;
    int runningSeconds = -1;        // -1 when unknown
    double startTime = kNoDateTime; // also of a runner without a readout, when known
    double finishTime = kNoDateTime;
    // Score-O only; kNoNumber when absent.
    float rawPoint = kNoNumber;
    float adjustPoint = kNoNumber;
    float resultPoint = kNoNumber;
    QList<ResultSplit> splits;
    // The stored readout the row was made from; 0 for a row without one.
    qint64 readoutId = 0;
};

// The rows of one Foot-O course, or the one part of a Score-O event.
struct ResultListPart {
    QString name;              // the course name; empty for Score-O
    QList<int> controls;       // Foot-O: the course's controls in order
    QList<ResultListRow> rows; // placed rows first, in place order, then the others
};

// A result list of a card event: the Foot-O results per course, or the
// Score-O results. Prepared by a client system's OutputList with the list
// name "result-list" (see ClientSystem::PreparedResultList).
class ResultList {
public:
    enum class Kind { Foot, Score };

    QString eventName;
    Kind kind = Kind::Foot;
    QDateTime prepared;
    // The race is closed (or the list made final): nobody is still out, a
    // runner without a readout did not start.
    bool closed = false;
    QList<ResultListPart> parts;

    bool IsEmpty() const;
};

} // namespace kavro
