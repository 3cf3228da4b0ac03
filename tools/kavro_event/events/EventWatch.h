#pragma once

#include "store/EventLocation.h"
#include "store/SqlEventStore.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace kavro::tool {

// Follows an event read-only for a command that runs until it is
// interrupted: calls `read` once the event is open, and again after every
// commit of another connection (a change notice of a server, else a poll of
// the event file four times a second, a server once a second). An event
// that cannot be reached is reported once on standard error and tried again
// every two seconds; `read` runs again once it answers.
class EventWatch {
public:
    // Reads what is new; false and the reason when the event could not be read.
    using Reader = std::function<bool(client::SqlEventStore& store, QString* error)>;

    EventWatch(client::EventLocation location, Reader read);
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

    // Opens the event and reads it the first time; false and the reason
    // when that fails.
    bool Start(QString* error);

private:
    bool Open(QString* error);
    void Read();
    void Tick();
    void Lose(const QString& reason);
    int PollMs() const;

    client::EventLocation location_;
    Reader read_;
    std::unique_ptr<client::SqlEventStore> store_;
    QTimer timer_;
};

// Follows the event named by `event` until the process is interrupted;
// gives an exit code when it cannot be opened or read the first time.
int WatchEvent(const QString& event, EventWatch::Reader read);

} // namespace kavro::tool
