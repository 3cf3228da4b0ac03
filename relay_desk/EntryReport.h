#pragma once

#include "clsEntryItem.h"

#include <QString>
#include <QStringList>

namespace kavro {

class clsEntryData;
class DataSystem;

// Text listings of the entry store for the command-line tools and the
// use-list window.

// One entry as TAB-separated fields: entry number, object id, name 1, name 2,
// club 1, club 2, country 1, country 2, sex, age, card number, card memo,
// phone, memo, then "heading=value" for each option column in heading order.
QString EntryListLine(const clsEntryItem& entry, const KeyedList<QString>& optionFieldNames);

// The four cells of an entry in the use-list window: the entry number with
// the picture "0000", name 1, club 1 and the assignment text.
QStringList EntryUseCells(const clsEntryItem& entry, const DataSystem* runnerList);

// Use table 0 (no use), 1 (one use) or 2 (more than one use) of the store.
const EntryItemList& UseTable(const clsEntryData& store, int listType);

} // namespace kavro
