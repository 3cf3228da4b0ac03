#pragma once

#include "clsEntryItem.h"

#include <QHash>
#include <QStringView>

#include <optional>
#include <vector>

namespace kavro {

// The entries of the entry store by entry number, so that a change record's
// entry id is found without comparing texts: an id is "ENTRY_" and the plain
// decimal number, and a lookup reads the number and takes the entry straight
// from a table (a hash for numbers far from 1..count).
class EntryNumberIndex {
public:
    // Expects about `count` entries: numbers up to a few times that are kept
    // in the table.
    void Reserve(int count);
    void Clear();
    // Adds an entry under its entry number (not 0, not present yet).
    void Add(const EntryItemPtr& entry);
    // The entry with the number, or nullptr.
    EntryItemPtr Find(int number) const;

    // What an object id says: the entry number of an id that is "ENTRY_"
    // (letters in any case) and a number in plain decimal, as every stored
    // entry's ObjectId is; `notAnEntry` for any other id made of ASCII
    // characters (no entry has it); `unknown` for an id with other
    // characters, which only the keyed table can compare.
    struct Reading {
        enum Kind { Number, NotAnEntry, Unknown } kind = NotAnEntry;
        int number = 0;
    };
    static Reading ReadObjectId(QStringView id);

private:
    std::vector<EntryItemPtr> dense_; // number n at n - 1
    QHash<int, EntryItemPtr> sparse_;
    std::size_t expected_ = 0;
    std::size_t count_ = 0;
};

} // namespace kavro
