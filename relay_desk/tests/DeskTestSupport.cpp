/*
 * Sets up the surroundings for tests of the entry store and checks that its tables agree with each
 * other. ScopedTestTexts writes a settings file and a text file into a folder of its own and
 * points the program's folder overrides there. EntryStoreFixture builds the fake client and the
 * entry system on top of that, and Load and Record then drive the store through the client.
 * Settings, texts and overrides outlive a single object, so they are reset both before and after
 * each use.
 */
#include "DeskTestSupport.h"

#include "CommonSettings.h"
#include "PathHelpers.h"
#include "TextResources.h"

#include <QDir>
#include <QFile>

namespace kavro::test {

namespace {

void ForgetSettingsAndTexts() {
    ResetCommonSettingsForTest();
    ResetTextResourcesForTest();
    SetExecutableFolderOverride(QString());
    SetAppDataFolderOverride(std::nullopt);
    SetProgramArgumentsOverride(std::nullopt);
}

// The last line gets its CR LF too: {a, b} is written as a, CR LF, b, CR LF.
void WriteUtf8(const QString& path, const QStringList& lines) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

} // namespace

ScopedTestTexts::ScopedTestTexts(const QStringList& texts) {
    ForgetSettingsAndTexts();
    const QString bin = root_.path() + QStringLiteral("/bin");
    const QString appData = root_.path() + QStringLiteral("/config");
    QDir().mkpath(bin);
    QDir().mkpath(appData);
    // The language value has to match the ending of the text file's name below, resource-test.txt.
    WriteUtf8(bin + QStringLiteral("/Kavro2.ini"), {QStringLiteral("LANGUAGE=test")});
    WriteUtf8(bin + QStringLiteral("/resource-test.txt"), texts);
    SetExecutableFolderOverride(bin);
    SetAppDataFolderOverride(appData);
    // An override is set here, not removed, so that the arguments of the test program itself stay
    // out of the tests.
    SetProgramArgumentsOverride(QString());
    // Comes last, because the files and the folder overrides must be in place when the texts are
    // loaded.
    LoadTextResources();
}

ScopedTestTexts::~ScopedTestTexts() {
    ForgetSettingsAndTexts();
}

// Each line is a resource key, a tab and the text.
QStringList ScopedTestTexts::DefaultTexts() {
    return {
        QStringLiteral("RES_CLIENT_DUPLICATE_FIELD\tDuplicate field name"),
        QStringLiteral("RES_MESSAGE_WRONG_ENTRY_NUMBER\tWrong entry number"),
        QStringLiteral("RES_MESSAGE_DUPLICATE_ENTRY_NUMBER\tDuplicate entry number"),
        QStringLiteral("RES_LOG_RELAY_ENTRY\tRelay entry"),
        QStringLiteral("RES_LOG_INDIVIDUAL_ENTRY\tIndividual entry"),
        QStringLiteral("RES_LOG_ENTRY_CANCEL\tEntry cancel"),
        QStringLiteral("RES_CLIENT_DATA_ERROR\tData error"),
        QStringLiteral("RES_CLIENT_CLOSE\tClose"),
        QStringLiteral(
            "RES_CLIENT_DATA_ERROR_NEED_DISCONNECT\tCorrect the data and connect again."),
        QStringLiteral("RES_MESSAGE_DATA_FILE_ERROR\tThe data file is missing or unreadable."),
        QStringLiteral("RES_UNLOAD_MAIN_FORM_CONFIRM\tClose the main window?"),
        QStringLiteral("RES_LABEL_CANCEL_ENTRY\tCancelled"),
    };
}

QStringList ObjectIds(const EntryItemList& table) {
    QStringList ids;
    for (const EntryItemPtr& entry : table)
        ids.append(entry->ObjectId());
    return ids;
}

QStringList Keys(const KeyedList<QString>& list) {
    QStringList keys;
    for (auto it = list.begin(); it != list.end(); ++it)
        keys.append(it.key());
    return keys;
}

// The rules: an entry stands in exactly one use table, chosen by its number of related ids; a
// cancel marker is the only id of its entry; and the runner map holds exactly the runners related
// to entries.
void ExpectStoreInvariants(const clsEntryData& store) {
    // The position in this array is the number of related ids, so the order matters.
    const EntryItemList* tables[] = {&store.NoUseEntryTable(), &store.OneUseEntryTable(),
                                     &store.OverUseEntryTable()};
    int inTables = 0;
    for (const EntryItemList* table : tables)
        inTables += table->Count();
    // Together with the lookup of each entry below, equal totals also rule out an entry standing
    // in a second table.
    EXPECT_EQ(inTables, store.EntryTable().Count()) << "entries in use tables vs. entries";

    int relatedRunners = 0;
    for (const EntryItemPtr& entry : store.EntryTable()) {
        const KeyedList<QString>& related = entry->RelatedRunnerObjectIdList();
        const int count = related.Count();
        // Counts from 2 up share the last table: 0 gives index 0, 1 gives 1, and 5 gives 2. A
        // cancel marker counts as an id, so a cancelled entry is expected in the one-use table.
        const EntryItemList& expected = *tables[std::min(count, 2)];
        const EntryItemPtr* found = expected.Find(entry->ObjectId());
        EXPECT_TRUE(found && *found == entry)
            << entry->ObjectId().toStdString() << " is not in the table for " << count << " ids";
        if (related.ContainsKey(clsEntryItem::kCancelMarker)) {
            EXPECT_EQ(count, 1) << entry->ObjectId().toStdString()
                                << ": the cancel marker is not alone";
        }
        for (auto it = related.begin(); it != related.end(); ++it) {
            EXPECT_EQ(*it, it.key());
            // The marker is no runner, so it is neither counted nor looked up in the runner map.
            if (it.key() == clsEntryItem::kCancelMarker)
                continue;
            ++relatedRunners;
            EXPECT_EQ(store.EntryItemFromRunner(it.key()), entry)
                << it.key().toStdString() << " is not mapped to "
                << entry->ObjectId().toStdString();
        }
    }
    // Each counted runner was found mapped to its entry, so an equal size means that no stale
    // runner is left in the map.
    EXPECT_EQ(store.RunnerEntryTable().Count(), relatedRunners) << "runner map size";
    EXPECT_FALSE(store.RunnerEntryTable().ContainsKey(clsEntryItem::kCancelMarker));
}

void EntryStoreFixture::SetUp() {
    texts_ = std::make_unique<ScopedTestTexts>();
    library_ = std::make_unique<FakeClientLibrary>();
    client_ = std::make_unique<FakeClientSystem>();
    system_ = std::make_unique<clsEntrySystem>();
    // The system gets a plain pointer to the client, which the fixture keeps owning.
    system_->Init(client_.get(), nullptr);
    // Data errors provoked by a test should not open a window that waits for someone to close it.
    Store().SetShowDataErrorWindow(false);
}

// The reverse of SetUp: the system goes before the client it was given, and the texts go last.
void EntryStoreFixture::TearDown() {
    system_.reset();
    client_.reset();
    library_.reset();
    texts_.reset();
}

void EntryStoreFixture::Load(const QStringList& lines) {
    // The lines are put in place before the signal, which announces that the initial data is
    // complete.
    client_->EntryLines() = lines;
    emit client_->eventSystem.FinishInitData();
}

void EntryStoreFixture::Record(const QString& command, const QStringList& words) {
    // The record takes the way through the client's changes object instead of a direct call to the
    // store.
    client_->Changes().SendEntryRecord(command, words);
}

} // namespace kavro::test
