#pragma once

#include "ResultList.h"

#include <QList>
#include <QObject>
#include <QString>

namespace kavro {

// One line of a split ticket: a control of the runner's course (Foot-O), a
// punched control that counts (Score-O), or the finish.
struct SplitTicketLine {
    bool finish = false;
    int controlCode = 0; // 0 for the finish
    bool punched = true; // false: a control of the course that was missed
    // Seconds since the start; -1 when unknown or missed.
    int splitSeconds = -1;
    // Foot-O: seconds since the control before (the start for the first, the
    // last control for the finish); -1 when either end is unknown.
    int legSeconds = -1;
    // Foot-O: the place of the leg time among the course's runners who have
    // a time for the leg so far (equal times share a place); 0 when unknown.
    int legPlace = 0;
    // Score-O: the points the control brought; kNoNumber for the finish.
    float points = kNoNumber;
};

// The split ticket of the latest readout of a card: the runner's row of the
// result list as it stands (name, club, card, start, finish, running time,
// status, place so far, and for Score-O raw points, adjustment and result
// points), and one line per control, then the finish.
struct SplitTicket {
    ResultList::Kind kind = ResultList::Kind::Foot;
    QString eventName;
    QString courseName; // Foot-O
    ResultListRow result;
    QList<SplitTicketLine> lines;
};

// Prints split tickets away from the window thread, one after the other, on
// the printer and paper of the user's settings. Print returns at once; every
// ticket is answered by Printed, on the window thread, with an empty error
// when it was printed. A printer that hangs holds up only the tickets after
// it.
class TicketPrinter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TicketPrinter() override = default;
    virtual void Print(const kavro::SplitTicket& ticket) = 0;

signals:
    void Printed(int cardNumber, const QString& error);
};

} // namespace kavro
