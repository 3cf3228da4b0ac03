/*
 * Opens the event's stores on first use and keeps them for later calls. Events and Cards both go
 * through Ensure, which tests a kept server connection, and the two stores share one connection.
 */
#include "sync/EventWriter.h"

#include "store/CardStore.h"
#include "store/SqlEventStore.h"

namespace kavro::client {

EventWriter::EventWriter() = default;

EventWriter::~EventWriter() = default;

void EventWriter::SetLocation(const std::optional<EventLocation>& location) {
    // The kept stores belong to the old location, and Ensure would go on using them.
    Drop();
    location_ = location;
}

void EventWriter::Drop() {
    cards_.reset();
    events_.reset();
}

bool EventWriter::Ensure(QString* error) {
    if (!location_) {
        *error = QStringLiteral("not connected to an event");
        return false;
    }
    if (events_ && location_->IsServer()) {
        // A server may have restarted since the last use: ask before writing.
        qint64 answer = 0;
        QString lost;
        // After a failed test the code below opens a new connection within the same call; the
        // caller sees an error only if that fails too.
        if (!events_->Connection().Scalar(QStringLiteral("SELECT 1"), {}, &answer, &lost))
            Drop();
    }
    if (events_)
        return true;
    events_ = SqlEventStore::Open(*location_, error);
    if (!events_)
        return false;
    cards_ = std::make_unique<CardStore>(events_->SharedConnection());
    return true;
}

SqlEventStore* EventWriter::Events(QString* error) {
    return Ensure(error) ? events_.get() : nullptr;
}

CardStore* EventWriter::Cards(QString* error) {
    return Ensure(error) ? cards_.get() : nullptr;
}

} // namespace kavro::client
