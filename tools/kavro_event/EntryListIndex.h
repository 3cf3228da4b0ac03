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
// picked out, and the loader then reads the heading with those lines. The
// answer is the desk's, at the cost of one pass over the list's text (about
// 0.1 s for 100,000 lines) instead of loading every entry.
//
// `file` is the stored Entry.dat (nothing when the event holds none); a file
// that cannot be decoded holds no entry, as for the desk.
QSet<QString> EntriesInList(const std::optional<QByteArray>& file, const QStringList& ids);

} // namespace kavro::tool
