// The entry list file (Entry.dat) as the relay desk loads it: decoded as
// the client library decodes an attached file, then loaded by the entry
// store.

#include "FuzzSupport.h"
#include "clsEntryData.h"
#include "text/TextDecoding.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    QStringList lines;
    QString error;
    if (!client::DecodeFileLines(fuzz::Bytes(data, size), &lines, &error))
        return 0;
    clsEntryData store;
    store.SetShowDataErrorWindow(false);
    store.ReloadEntryList(lines);
    // Right after a load every entry is unused and found under its id.
    fuzz::Require(store.NoUseEntryTable().Count() == store.EntryTable().Count(),
                  "every loaded entry is in the no-use table");
    fuzz::Require(store.OneUseEntryTable().Count() == 0 && store.OverUseEntryTable().Count() == 0,
                  "no entry is used after a load");
    for (const EntryItemPtr& entry : store.EntryTable())
        fuzz::Require(store.EntryItem(entry->ObjectId()) == entry, "an entry is found by its id");
    return 0;
}
