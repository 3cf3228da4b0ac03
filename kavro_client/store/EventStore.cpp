/*
 * Parses the location text and hands the result to SqlEventStore, which opens or creates the
 * event; a text that cannot be parsed gives a null pointer and the reason in `error`.
 */
#include "store/EventStore.h"

#include "store/EventLocation.h"
#include "store/SqlEventStore.h"

namespace kavro::client {

std::unique_ptr<EventStore> OpenEventStore(const QString& location, QString* error,
                                           EventLocation::Access access) {
    auto parsed = EventLocation::Parse(location, error);
    if (!parsed)
        return nullptr;
    // Parse knows only the text, so the access mode has to be set before Open.
    parsed->access = access;
    return SqlEventStore::Open(*parsed, error);
}

std::unique_ptr<EventStore> CreateEventStore(const QString& location, const QString& eventName,
                                             const QString& eventCode, QString* error) {
    const auto parsed = EventLocation::Parse(location, error);
    if (!parsed)
        return nullptr;
    return SqlEventStore::Create(*parsed, eventName, eventCode, error);
}

} // namespace kavro::client
