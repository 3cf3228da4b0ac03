// Change-record lines of the class ENTRY. Each input line is handled twice:
// by the relay desk's entry store, as a record delivered by the client
// library (on an event with a relay team, sprint runners and entries); and
// by the client library's checks, as the data of an entry command: data it
// accepts must come back to the desk as exactly the words that were sent.

#include "CclsSplit.h"
#include "FakeClient.h"
#include "FuzzSupport.h"
#include "clsEntryData.h"
#include "text/LineData.h"

using namespace kavro;

namespace {

constexpr int kFirstWordField = 4;

void CheckRoundTrip(const QString& data) {
    if (!client::CommandRefusal(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_RELAY"), data)
             .isEmpty())
        return;
    client::ExtraRecordRow record;
    record.sequence = 1;
    record.terminal = QStringLiteral("DESK");
    record.time = QStringLiteral("2026-01-01T10:00:00");
    record.command = QStringLiteral("ENTRY_RELAY");
    record.data = data;
    CclsSplit fields;
    fields.SetExpression(client::RecordLineData(record), QStringLiteral(","));
    const QStringList words = client::CommandWords(data);
    fuzz::Require(fields.Bound() == kFirstWordField - 1 + words.size(),
                  "an accepted command has as many record fields as words");
    for (qsizetype i = 0; i < words.size(); ++i)
        fuzz::Require(fields.Value(kFirstWordField + static_cast<int>(i)) == words[i],
                      "every accepted word comes back as sent");
}

void CheckTables(const clsEntryData& store) {
    const int used = store.NoUseEntryTable().Count() + store.OneUseEntryTable().Count() +
                     store.OverUseEntryTable().Count();
    fuzz::Require(used == store.EntryTable().Count(), "every entry is in one use table");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    test::FakeClientSystem client;
    client.AddTeam(5, QStringLiteral("North"), 3);
    client.AddRunner(12, QStringLiteral("Sato"));
    client.AddRunner(13, QStringLiteral("Kato"));
    clsEntryData store;
    store.SetShowDataErrorWindow(false);
    store.SetClientSystemObject(&client);
    store.ReloadEntryList({QStringLiteral("No,Name"), QStringLiteral("1,A"), QStringLiteral("2,B"),
                           QStringLiteral("3,C"), QStringLiteral("4,D")});
    const QStringList lines = QString::fromUtf8(fuzz::Bytes(data, size)).split(u'\n');
    for (const QString& line : lines) {
        client.Changes().SendRecord(QStringLiteral("ENTRY"), line);
        CheckTables(store);
        CheckRoundTrip(line);
    }
    return 0;
}
