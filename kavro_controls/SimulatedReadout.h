#pragma once

#include "CardReadout.h"
#include "ForwardDeclarations.h"

#include <QDate>
#include <QList>
#include <QLocalSocket>
#include <QString>

#include <optional>

namespace kavro::controls {

// The simulator port of the card reader plays readouts written one a line in
// the form of ReadoutLine.h (the form kavro-event read-cards prints):
//
//   KIND CARD START FINISH [CODE@TIME ...]
//
// Times are hh:mm:ss of today or "-"; Emit punches may be given as
// CODE@+SECONDS. Example:
//   0 5001 10:00:00 10:42:13 31@10:05:10 32@10:12:40
std::optional<PhysicalCardDataPtr> ParseSimulatedReadout(const QString& line, QString* error);

// The readout of a card read on `day`. Clock times are seconds from that
// day's midnight. Emit punch times count from the card's start when it has
// one, else from the day's midnight, so they show as the time since the start.
PhysicalCardDataPtr MakePhysicalCard(const reader::CardReadout& readout, const QDate& day);

// One readout line of a file of readouts, with its line number (from 1).
struct SimulatedReadoutLine {
    int number = 0;
    QString text;
};

// The readout lines of a file, one readout a line; empty lines and lines
// starting with "#" are skipped. Nothing (with the reason) when the file
// cannot be read. The lines are not checked.
std::optional<QList<SimulatedReadoutLine>> ReadSimulatedReadoutFile(const QString& path,
                                                                    QString* error);

// The local socket of the simulator port with this number: a path in this
// user's run-time folder, so that each user (and each test run with a
// run-time folder of its own) has its own ports. "" when this user has no
// safe run-time folder (SimulatorPortProblem says why).
QString SimulatorSocketName(int port);

// Why no simulator port can be opened or reached, or "".
QString SimulatorPortProblem();

// The message for a failed connection to the simulator port: that no card
// reader is listening on it when nobody answers there, else the socket's
// own reason.
QString SimulatorConnectFailure(int port, QLocalSocket::LocalSocketError error,
                                const QString& errorText);

} // namespace kavro::controls
