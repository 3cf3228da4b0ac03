#pragma once

#include "StoreTypes.h"

#include <QString>

class QWidget;

namespace kavro::client {

class EventStore;

// What the parts of a client system (changes, operation log, extra data)
// need of the connection that owns them.
class ClientSession {
public:
    virtual ~ClientSession() = default;
    virtual bool IsConnected() const = 0;
    // The open store, or nullptr while not connected.
    virtual EventStore* Store() = 0;
    virtual QString Terminal() const = 0;
    virtual QWidget* Owner() const = 0;
    // Commits the changes in one transaction; afterwards every client,
    // this one included, receives them. False and the message on failure.
    virtual bool CommitToStore(const QList<StoreChange>& changes, QString* error) = 0;
    // Stores operation log lines; false and the message on failure.
    virtual bool AppendLogToStore(const QList<LogRow>& lines, QString* error) = 0;
    // A message for the official (the message label of the control library).
    virtual void Report(const QString& message) = 0;
    // Ends the connection after a data error.
    virtual void DisconnectAfterError() = 0;
};

} // namespace kavro::client
