#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro::tool {

// Which of some entry ids ("ENTRY_12") the relay desk would find in an entry
// list file, without loading the whole list as the desk does. The desk's own
// loader decides: it learns from the heading line which column holds the
// entry number, only the lines whose number there is one of the ids are
// picked out, and the loader then reads the heading with those lines. A
// list of 100,000 lines is answered in a few tens of milliseconds; the
// answer is the desk's.
//
// `file` is the stored Entry.dat (nothing when the event holds none); a file
// that cannot be decoded holds no entry, as for the desk.
QSet<QString> EntriesInList(const std::optional<QByteArray>& file, const QStringList& ids);

} // namespace kavro::tool
