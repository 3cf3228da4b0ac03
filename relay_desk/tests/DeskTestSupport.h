#pragma once

// Fixtures shared by the tests of the relay order desk.

#include "FakeClient.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kavro::test {

// While it lives, the text table is read from a temporary installation whose
// language file holds `texts` (KEY<TAB>text lines); before and after, the
// settings and the text table are forgotten.
class ScopedTestTexts {
public:
    explicit ScopedTestTexts(const QStringList& texts = DefaultTexts());
    ~ScopedTestTexts();
    ScopedTestTexts(const ScopedTestTexts&) = delete;
    ScopedTestTexts& operator=(const ScopedTestTexts&) = delete;

    // A distinct text for every key the entry store and its windows use.
    static QStringList DefaultTexts();

private:
    QTemporaryDir root_;
};

// Every invariant of the entry store; reports each broken one.
void ExpectStoreInvariants(const clsEntryData& store);

// Object ids of a keyed list of entries, in list order.
QStringList ObjectIds(const EntryItemList& table);
// Keys of a keyed list of texts, in list order.
QStringList Keys(const KeyedList<QString>& list);

// A desk's entry data bound to a fake client: the client library, the client
// system, the root object and its store, with the test texts loaded.
class EntryStoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the lines into the entry list file and raises FinishInitData.
    void Load(const QStringList& lines);
    // Sends one entry record (command and words).
    void Record(const QString& command, const QStringList& words);
    void EndBatch() { emit client_->eventSystem.FinishRefreshEvent(); }

    clsEntryData& Store() { return *system_->EntryDataObject(); }
    FakeClientSystem& Client() { return *client_; }
    EntryItemPtr Entry(int number) {
        return Store().EntryItem(QStringLiteral("ENTRY_") + QString::number(number));
    }

    std::unique_ptr<ScopedTestTexts> texts_;
    std::unique_ptr<FakeClientLibrary> library_;
    std::unique_ptr<FakeClientSystem> client_;
    std::unique_ptr<clsEntrySystem> system_;
};

} // namespace kavro::test
