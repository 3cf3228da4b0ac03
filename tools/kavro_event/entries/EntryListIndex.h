#pragma once

#include "store/StoreTypes.h"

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

// The keys of an entry list file: the numbers of all entries the desk loads
// from it, worked out once when the file is attached, so that a send looks
// its entries up in them and never reads the list. The basis is the encoding
// setting the text was read under. Nothing when the list does not fit in the
// memory left; the file is then attached without keys.
std::optional<client::FileKeys> EntryListKeys(const QByteArray& file);

// What attaching a file would give the desks.
struct AttachCheck {
    // Why the desks could not load it (it is then not attached); empty when
    // they can.
    QString refusal;
    // The keys to attach it with: those of the entry list when it is the one
    // the desk reads (class ENTRY, Entry.dat in any letter case), else none.
    std::optional<client::FileKeys> keys;
    int entryErrors = 0; // errors the desks will list for the entries
};

// An entry list the desk's loader reads no entry from (text it cannot
// decode, such as bytes that are not UTF-8 under a UTF-8 setting or UTF-16 of
// an odd length; an empty file; no entry line) is refused with the loader's
// reason; any other file is checked for nothing.
AttachCheck CheckFileToAttach(const QString& className, const QString& fileName,
                              const QByteArray& content);

// Whether keys stored with a list hold for this process, which reads text
// files under the same setting.
bool KeysHoldHere(const client::FileKeys& keys);

// Which of some entry ids name an entry of the keys, as the desk finds an
// entry by its id.
QSet<QString> EntriesInKeys(const client::FileKeys& keys, const QStringList& ids);

} // namespace kavro::tool
