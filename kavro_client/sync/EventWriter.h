#pragma once

#include "store/EventLocation.h"

#include <QObject>

#include <memory>
#include <optional>

namespace kavro::client {

class CardStore;
class SqlEventStore;

// The connection through which a client writes to its event (commits, log
// lines, readouts and results) and asks the few questions that cannot wait
// for the next update. It lives on a thread of its own and opens the event on
// first use; a connection that no longer answers is dropped and opened again
// on the next use.
class EventWriter : public QObject {
public:
    EventWriter();
    ~EventWriter() override;

    // These run on the writer's thread.
    void SetLocation(const std::optional<EventLocation>& location);
    // Forgets the connection; the next use opens a new one.
    void Drop();
    // The stores of the event, opened when needed; nullptr and the reason
    // when the event cannot be reached.
    SqlEventStore* Events(QString* error);
    CardStore* Cards(QString* error);

private:
    bool Ensure(QString* error);

    std::optional<EventLocation> location_;
    std::unique_ptr<SqlEventStore> events_;
    std::unique_ptr<CardStore> cards_;
};

} // namespace kavro::client
