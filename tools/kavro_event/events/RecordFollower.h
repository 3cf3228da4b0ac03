#pragma once

#include <QString>

namespace kavro::client {
class EventStore;
}

namespace kavro::tool {

// Prints the records after `*after` (of one class, or all for an empty
// class) a page at a time as they are read, so that memory stays the same
// however many there are; `*after` becomes the last one printed. False and
// the reason when the event cannot be read.
bool PrintRecordsAfter(client::EventStore& store, const QString& className, qint64* after,
                       QString* error);

// Prints the records of EVENT after `after` (of one class, or all for an
// empty class), then keeps printing each new record as it arrives until the
// process is interrupted. An event that cannot be reached is reported once
// on standard error and tried again every two seconds; printing goes on
// where it stopped. Gives an exit code when the event cannot be opened at
// all.
int FollowRecords(const QString& event, const QString& className, qint64 after);

} // namespace kavro::tool
