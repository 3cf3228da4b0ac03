#pragma once

#include "store/StoreTypes.h"

#include <QString>

class QWidget;

namespace kavro::client {

// What the parts of a client system (changes, operation log, extra data)
// need of the connection that owns them.
class ClientSession {
public:
    virtual ~ClientSession() = default;
    virtual bool IsConnected() const = 0;
    // The registered files changed: while connected they are read again
    // and every record is replayed.
    virtual void FilesChanged() = 0;
    virtual QString Terminal() const = 0;
    virtual QWidget* Owner() const = 0;
    // Commits the changes in one transaction; afterwards every client,
    // this one included, receives them. False and the message on failure.
    virtual bool CommitToStore(const QList<StoreChange>& changes, QString* error) = 0;
    // The operation log lines added since the last commit or flush, taken
    // out of the log: a commit stores them with its changes.
    virtual QList<LogRow> TakeLogLines() = 0;
    // Stores operation log lines and gives them as stored (with their
    // sequence numbers); false and the message on failure.
    virtual bool AppendLogToStore(const QList<LogRow>& lines, QList<LogRow>* stored,
                                  QString* error) = 0;
    // A message for the official (the message label of the control library).
    virtual void Report(const QString& message) = 0;
    // Ends the connection after a data error.
    virtual void DisconnectAfterError() = 0;
};

} // namespace kavro::client
