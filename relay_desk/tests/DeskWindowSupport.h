#pragma once

// Fixtures of the tests of the relay order window and the use-list window:
// the window on a fake client, a control library whose dialog launcher
// records its calls, and an entry list to type codes against.

#include "ControlLibrary.h"
#include "Controls.h"
#include "DeskTestSupport.h"
#include "FakeClient.h"
#include "frmICRelayOrder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable test output for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace kavro::test {

// The dialog launcher of the tests: records "EditTeamNames", "ShowExport",
// "ShowPrint|option|list" and "ChooseEvent" in `calls`.
class RecordingDialog : public ctlDialog {
public:
    using ctlDialog::ctlDialog;
    void SetClientSystem(ClientSystem* clientSystem) override { client = clientSystem; }
    void EditTeamNames() override { calls.append(QStringLiteral("EditTeamNames")); }
    void ShowExport() override { calls.append(QStringLiteral("ShowExport")); }
    void ShowPrint(const QString& option, const QString& listName) override {
        calls.append(QStringLiteral("ShowPrint|") + option + u'|' + listName);
    }
    void ChooseEvent() override { calls.append(QStringLiteral("ChooseEvent")); }
    ClientSystem* client = nullptr;
    QStringList calls;
};

// The linked control library, except for the dialog launcher, which records.
// Installed while it lives.
class RecordingControlLibrary : public ControlLibrary {
public:
    RecordingControlLibrary();
    ~RecordingControlLibrary() override;
    RecordingControlLibrary(const RecordingControlLibrary&) = delete;
    RecordingControlLibrary& operator=(const RecordingControlLibrary&) = delete;

    ctlNetworkLabel* NewNetworkLabel(QWidget* parent) override;
    ctlMessageLabel* NewMessageLabel(QWidget* parent) override;
    ctlOperationView* NewOperationView(QWidget* parent) override;
    ctlDialog* NewDialog(QWidget* parent) override;
    ctlFloatButton* NewFloatButton(QWidget* parent) override;
    ctlSimpleCardReader* NewSimpleCardReader(QWidget* parent) override;
    ctlCardReader* NewCardReader(QWidget* parent) override;
    ctlCardUserInput* NewCardUserInput(QWidget* parent) override;

    RecordingDialog* lastDialog = nullptr;
};

// Texts of every key the two windows show, "KEY<TAB>text" lines.
QStringList WindowTexts();

// One line of the test entry list: number, name, club, age, sex (1 male,
// 2 female), card, phone, memo (headings of EntryListHeadings()).
struct TestEntry {
    int number = 0;
    QString name;
    QString club;
    int age = 0;
    int sex = 0;
    int card = 0;
    QString phone;
    QString memo;
};
QString EntryListHeadings();
QString EntryListLine(const TestEntry& entry);

// The entries of the window tests:
//  1- 4 first-year runners (age 1), 5 and 6 age 5 (over age), 7 with a phone
//  number and a memo, 8-40 age 2 or 3 with names "Runner 8" ...
std::vector<TestEntry> TestEntries();

// The relay order window, shown and initialised on a fake client, with:
//  relay team 123 "Alpha" (four legs, runners 1231-1234; code 1234 or 123*),
//  team 5 "North" (three legs, runners 51-53; code 0055), team 20 "Twenty"
//  (two legs; code A2B* reads as team 20), team 7 "Sevens" (six legs;
//  code 0071), sprint runners 1001 "Sato" and 1002 "Suzuki"; the flag field
//  lists FRESHMEN_TEAM (A) and OVER_AGE_TEAM (B); the entries of
//  TestEntries() loaded.
class RelayOrderWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    frmICRelayOrder& Window() { return *window_; }
    FakeClientSystem& Client() { return static_cast<FakeClientSystem&>(*window_->mClientSystem); }
    FakeChangesData& Changes() { return Client().Changes(); }
    clsEntryData& Store() { return *window_->mEntryData; }

    // Raises Connected and waits until the window is active.
    void Connect();
    // Loads the entry list lines as a data initialisation followed by the
    // end of the batch.
    void LoadEntries(const std::vector<TestEntry>& entries);
    // Types the text into the widget that has the focus (as a scanner does).
    void Scan(const QString& text);
    // Sets a box's text as the program would (one change event).
    void SetBox(int index, const QString& text);
    // Sends an entry record and ends the batch.
    void Record(const QString& command, const QStringList& words);

    QWidget* Focus() const;
    // Visible leg boxes 1-4, as numbers.
    QList<int> VisibleLegs() const;
    // Names of the change calls queued and committed so far, in order.
    QStringList CallNames() const;
    std::vector<FakeChangesData::Call> AllCalls() const;

    std::unique_ptr<ScopedTestTexts> texts_;
    std::unique_ptr<FakeClientLibrary> library_;
    std::unique_ptr<RecordingControlLibrary> controls_;
    std::unique_ptr<frmICRelayOrder> window_;
    std::shared_ptr<FakeRelayTeam> alpha_, north_, twenty_, sevens_;
    std::shared_ptr<FakeRunner> sato_, suzuki_;
};

} // namespace kavro::test
