#pragma once

#include "store/StoreTypes.h"

#include <QList>
#include <QString>

namespace kavro::client {

class ClientConnection;
class EventMirror;
class OperationLogImpl;

// The commit path of a client system: its changes and operation log lines
// written through the writer of the working link, waited for on the window
// thread (up to EventLink::kCallWaitMs, only while the event can be
// reached). What was committed shows in this client's mirror and log at
// once; the change records come back from the event like everyone else's.
class ClientCommits {
public:
    ClientCommits(ClientConnection& connection, EventMirror& mirror, OperationLogImpl& log);

    // Commits the changes in one transaction under the terminal's name;
    // false and the message on failure.
    bool Commit(const QList<StoreChange>& changes, const QString& terminal, QString* error);
    // Stores operation log lines and gives them as stored; false and the
    // message on failure.
    bool AppendLog(const QList<LogRow>& lines, QList<LogRow>* stored, QString* error);

private:
    ClientConnection& connection_;
    EventMirror& mirror_;
    OperationLogImpl& log_;
};

} // namespace kavro::client
