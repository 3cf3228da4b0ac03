/*
 * Runs the relay order window against a fake client and drives it as a desk user would. SetUp
 * creates the texts, the client library, the control library and the window in that order, then
 * adds teams, runners and the entry list; TearDown releases the four in reverse. In between, tests
 * type with Scan, set boxes with SetBox or send records with Record, and read the outcome from the
 * focus, the visible leg boxes and the change calls. RecordingControlLibrary passes control
 * creation on to the default library, apart from the dialog launcher, which it replaces with a
 * recording one.
 */
#include "DeskWindowSupport.h"

#include "WindowHelpers.h"
#include "clsEntryData.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace kavro::test {

RecordingControlLibrary::RecordingControlLibrary() {
    // Installs this object for the whole program, so two of them must not be alive at the same
    // time: the first one destroyed would uninstall the other.
    SetControlLibrary(this);
}

RecordingControlLibrary::~RecordingControlLibrary() {
    // The installed pointer must not outlast the object it points to.
    SetControlLibrary(nullptr);
}

ctlNetworkLabel* RecordingControlLibrary::NewNetworkLabel(QWidget* parent) {
    return DefaultControlLibrary().NewNetworkLabel(parent);
}

ctlMessageLabel* RecordingControlLibrary::NewMessageLabel(QWidget* parent) {
    return DefaultControlLibrary().NewMessageLabel(parent);
}

ctlOperationView* RecordingControlLibrary::NewOperationView(QWidget* parent) {
    return DefaultControlLibrary().NewOperationView(parent);
}

ctlDialog* RecordingControlLibrary::NewDialog(QWidget* parent) {
    // Remembered so that a test can read the recorded calls. A further dialog replaces the
    // pointer, and lastDialog does not own what it points to.
    lastDialog = new RecordingDialog(parent);
    return lastDialog;
}

ctlFloatButton* RecordingControlLibrary::NewFloatButton(QWidget* parent) {
    return DefaultControlLibrary().NewFloatButton(parent);
}

ctlSimpleCardReader* RecordingControlLibrary::NewSimpleCardReader(QWidget* parent) {
    return DefaultControlLibrary().NewSimpleCardReader(parent);
}

ctlCardReader* RecordingControlLibrary::NewCardReader(QWidget* parent) {
    return DefaultControlLibrary().NewCardReader(parent);
}

ctlCardUserInput* RecordingControlLibrary::NewCardUserInput(QWidget* parent) {
    return DefaultControlLibrary().NewCardUserInput(parent);
}

QStringList WindowTexts() {
    QStringList texts = ScopedTestTexts::DefaultTexts();
    // The key gets a different text below, and removing the default line keeps it from appearing
    // twice. The tab in the pattern ends the key, so a longer key that merely starts the same way
    // would stay.
    texts.removeIf([](const QString& line) { return line.startsWith("RES_LABEL_CANCEL_ENTRY\t"); });
    // An ampersand marks the access key of a menu text. The markers %1 to %3 are replaced when a
    // message is made, so a text that loses its marker also loses the number or code a test may
    // look for.
    texts += QStringList{
        QStringLiteral("RES_BUTTON_REGISTER\tRegister"),
        QStringLiteral("RES_BUTTON_SHOW\tShow"),
        QStringLiteral("RES_TITLE_RELAY_ENTRY\tRelay Order Entry"),
        QStringLiteral("RES_MENU_NETWORK\t&Network"),
        QStringLiteral("RES_MENU_CONNECT\t&Connect"),
        QStringLiteral("RES_MENU_DISCONNECT\t&Disconnect"),
        QStringLiteral("RES_MENU_FILE\t&File"),
        QStringLiteral("RES_MENU_EXPORT\t&Export..."),
        QStringLiteral("RES_MENU_PRINT\t&Print..."),
        QStringLiteral("RES_MENU_EDIT\t&Edit"),
        QStringLiteral("RES_MENU_EDIT_TEAM\t&Team Names..."),
        QStringLiteral("RES_MENU_CANCEL_RELAY_INPUT\tCancel Relay &Input"),
        QStringLiteral("RES_MENU_CANCEL_SPRINT_INPUT\tCancel &Sprint Input"),
        QStringLiteral("RES_LABEL_RELAY_ENTRY\tRelay order"),
        QStringLiteral("RES_LABEL_SPRINT_ENTRY\tSprint entry"),
        QStringLiteral("RES_LABEL_CANCEL_ENTRY\tCancel entry"),
        QStringLiteral("RES_LABEL_RELAY_CODE_HELP\tTeam code first, then each leg"),
        QStringLiteral("RES_LABEL_FRESHMEN\tFreshmen"),
        QStringLiteral("RES_LABEL_OVER_AGE_TEAM\tOver-age"),
        QStringLiteral("RES_LABEL_ENTRY_DATA\tEntry use"),
        QStringLiteral("RES_LABEL_ENTRY_DATA_NO_USE\tUnused"),
        QStringLiteral("RES_LABEL_ENTRY_DATA_ONE_USE\tOnce"),
        QStringLiteral("RES_LABEL_ENTRY_DATA_MORE_USE\t2+ uses"),
        QStringLiteral("RES_LABEL_ENTRY_NUMBER\tEntry No."),
        QStringLiteral("RES_LABEL_RUNNER_NAME\tName"),
        QStringLiteral("RES_LABEL_CLUB_NAME\tClub"),
        QStringLiteral("RES_LABEL_ASSIGN\tAssigned to"),
        QStringLiteral("RES_MESSAGE_CONFIRM_NUMBER\tClear the input of"),
        QStringLiteral("RES_MESSAGE_INPUT_TEAM_NUMBER\tTeam number:"),
        QStringLiteral("RES_MESSAGE_INPUT_SPRINT_NUMBER\tRunner number:"),
        QStringLiteral("RES_META_DEFAULT_STYLE\tStandard"),
        QStringLiteral("RES_META_FIELD_FRESHMEN_TEAM\tFRESHMEN_TEAM"),
        QStringLiteral("RES_META_FIELD_OVER_AGE_TEAM\tOVER_AGE_TEAM"),
        QStringLiteral("RES_MESSAGE_REJECT_CHECK_DIGIT\tcheck digit of %1"),
        QStringLiteral("RES_MESSAGE_REJECT_UNKNOWN_TEAM\tno team %1"),
        QStringLiteral("RES_MESSAGE_REJECT_TOO_MANY_LEGS\tteam %1 has %2 legs, at most %3"),
        QStringLiteral("RES_MESSAGE_REJECT_UNKNOWN_RUNNER\tno runner %1"),
        QStringLiteral("RES_MESSAGE_REJECT_UNKNOWN_ENTRY\tno entry %1"),
        QStringLiteral("RES_MESSAGE_ENTRY_IN_USE\tentry %1 used by %2"),
        QStringLiteral("RES_MESSAGE_ENTRY_ON_TWO_LEGS\tentry %1 on legs %2 and %3"),
        QStringLiteral("RES_MESSAGE_NO_ENTRY_LIST\tno entry list"),
        QStringLiteral("RES_MESSAGE_COMMIT_REFUSED\tnot saved: %1"),
        QStringLiteral("RES_MESSAGE_UNKNOWN_ARGUMENTS\tnot understood: %1"),
        QStringLiteral("RES_MESSAGE_CONNECT_HINT\tto connect: %1"),
        QStringLiteral("RES_MESSAGE_LOADING_ENTRY_LIST\tloading %1 of %2 lines"),
        QStringLiteral("RES_MESSAGE_APPLYING_RECORDS\tapplied %1, %2 to go"),
        QStringLiteral("RES_MENU_MISSING_ORDERS\t&Without an Order..."),
        QStringLiteral("RES_TITLE_MISSING_ORDERS\tWithout an order"),
        QStringLiteral("RES_LABEL_MISSING_TEAMS\tteams without an order: %1"),
        QStringLiteral("RES_LABEL_MISSING_SPRINTERS\tsprinters without an entry: %1"),
        QStringLiteral("RES_LABEL_TEAM_NUMBER\tTeam No."),
        QStringLiteral("RES_LABEL_TEAM_NAME\tTeam name"),
        QStringLiteral("RES_LABEL_MISSING_LEGS\tLegs without an entry"),
        QStringLiteral("RES_LABEL_RUNNER_NUMBER\tRunner No."),
    };
    return texts;
}

// The column order must match the order in which EntryListLine joins its fields.
QString EntryListHeadings() {
    return QStringLiteral("No\tName\tClub\tAge\tSex\tCard\tPhone\tMemo");
}

// Entry 7 becomes the fields 7, Goto Yu, Tokai, 2, M, 507, 090-1 and "needs a card", with a tab
// between them. Empty fields keep their tabs so that later columns stay in place: the line of
// entry 1 ends in two tabs, for no phone and no memo. A sex other than 1 or 2 also gives an empty
// field.
QString EntryListLine(const TestEntry& entry) {
    return QStringList{QString::number(entry.number),
                       entry.name,
                       entry.club,
                       QString::number(entry.age),
                       entry.sex == 1   ? QStringLiteral("M")
                       : entry.sex == 2 ? QStringLiteral("F")
                                        : QString(),
                       QString::number(entry.card),
                       entry.phone,
                       entry.memo}
        .join(u'\t');
}

// Card numbers are 500 plus the entry number. Entry 7 alone has a phone number and a memo, the two
// values that CopyEntryToRunner compares with the runner's before it queues a change for them.
std::vector<TestEntry> TestEntries() {
    std::vector<TestEntry> entries = {
        {1, "Aoki Ken", "Keio", 1, 1, 501, "", ""},
        {2, "Baba Jun", "Keio", 1, 1, 502, "", ""},
        {3, "Chiba Rei", "Keio", 1, 2, 503, "", ""},
        {4, "Doi Mai", "Keio", 1, 2, 504, "", ""},
        {5, "Endo Sho", "Tokai", 5, 1, 505, "", ""},
        {6, "Fujii Aki", "Tokai", 5, 2, 506, "", ""},
        {7, "Goto Yu", "Tokai", 2, 1, 507, "090-1", "needs a card"},
    };
    // The age alternates with the number: entry 8 gets 2 + 0 = 2 and entry 9 gets 2 + 1 = 3, so
    // none of these is a first-year or an age 5 runner.
    for (int number = 8; number <= 40; ++number)
        entries.push_back({number, QStringLiteral("Runner %1").arg(number), "Club", 2 + number % 2,
                           1, 500 + number, "", ""});
    return entries;
}

void RelayOrderWindowFixture::SetUp() {
    texts_ = std::make_unique<ScopedTestTexts>(WindowTexts());
    library_ = std::make_unique<FakeClientLibrary>();
    controls_ = std::make_unique<RecordingControlLibrary>();
    window_ = std::make_unique<frmICRelayOrder>();
    // The window is shown and its pending events are handled before Init runs. Client() and
    // Store() reach through members of the window, so they are used only after that.
    window_->show();
    QApplication::processEvents();
    window_->Init();
    Store().SetShowDataErrorWindow(false);

    alpha_ = Client().AddTeam(123, "Alpha", 4);
    north_ = Client().AddTeam(5, "North", 3);
    twenty_ = Client().AddTeam(20, "Twenty", 2);
    // Six legs are more than the window has leg boxes, which makes this the team for the case of
    // too many legs.
    sevens_ = Client().AddTeam(7, "Sevens", 6);
    sato_ = Client().AddRunner(1001, "Sato");
    suzuki_ = Client().AddRunner(1002, "Suzuki");
    // These names equal the texts of the two RES_META_FIELD keys in WindowTexts, which
    // UpdateTeamFlags uses to look up a field. It therefore finds both fields and does not extend
    // the lists; a test of that branch has to empty them first.
    Client().Teams().flagFieldsA = {"FRESHMEN_TEAM"};
    Client().Teams().flagFieldsB = {"OVER_AGE_TEAM"};
    LoadEntries(TestEntries());
    // Last, so that a beep during the preparation does not count in a test.
    ResetBeepCount();
}

void RelayOrderWindowFixture::TearDown() {
    // The window goes first, while the client, the controls and the texts it was built on still
    // exist. The shared pointers to teams and runners are kept until the fixture itself is
    // destroyed.
    window_.reset();
    controls_.reset();
    library_.reset();
    texts_.reset();
}

void RelayOrderWindowFixture::Connect() {
    emit Client().Connected();
    window_->activateWindow();
    // Scan depends on this, since Qt reports no focus widget while none of the program's windows
    // is active. A failed assertion leaves only this function; the calling test runs on unless it
    // checks for the failure.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
}

void RelayOrderWindowFixture::LoadEntries(const std::vector<TestEntry>& entries) {
    // The headings are the first line of the list, so 40 entries make 41 lines. An empty vector
    // leaves the headings alone.
    QStringList lines{EntryListHeadings()};
    for (const TestEntry& entry : entries)
        lines.append(EntryListLine(entry));
    // Replaces the earlier list rather than adding to it, and must be done before the signal that
    // starts the load.
    Client().EntryLines() = lines;
    emit Client().eventSystem.FinishInitData();
    emit Client().eventSystem.FinishRefreshEvent();
}

void RelayOrderWindowFixture::Scan(const QString& text) {
    // The target is fixed before the first key. If a character in the middle of the text moves the
    // focus, the rest still goes to the first box, so codes for different boxes need separate
    // calls.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClicks(target, text);
}

// Box 0 takes the team code and the leg boxes follow from 1. Unlike Scan, this needs no focus and
// raises no key events. The index is not checked.
void RelayOrderWindowFixture::SetBox(int index, const QString& text) {
    window_->txtData[static_cast<std::size_t>(index)]->setText(text);
}

// Makes a batch of exactly one record. To test several records in one batch, call SendEntryRecord
// for each and raise FinishRefreshEvent once.
void RelayOrderWindowFixture::Record(const QString& command, const QStringList& words) {
    Changes().SendEntryRecord(command, words);
    emit Client().eventSystem.FinishRefreshEvent();
}

QWidget* RelayOrderWindowFixture::Focus() const {
    return QApplication::focusWidget();
}

QList<int> RelayOrderWindowFixture::VisibleLegs() const {
    QList<int> legs;
    for (int i = 1; i <= frmICRelayOrder::kLegBoxCount; ++i)
        if (!window_->txtData[static_cast<std::size_t>(i)]->isHidden())
            legs.append(i);
    return legs;
}

std::vector<FakeChangesData::Call> RelayOrderWindowFixture::AllCalls() const {
    // Changes() is not const, hence the cast; the calls are only read and copied.
    const FakeChangesData& changes = const_cast<RelayOrderWindowFixture*>(this)->Changes();
    // Committed calls go before queued ones, which keeps the order in which they were made:
    // whatever is still queued came after the last commit.
    std::vector<FakeChangesData::Call> calls = changes.committed;
    calls.insert(calls.end(), changes.queued.begin(), changes.queued.end());
    return calls;
}

// Drops the arguments, which suits checks of which changes were made and in what order; a check of
// the values needs AllCalls.
QStringList RelayOrderWindowFixture::CallNames() const {
    QStringList names;
    for (const FakeChangesData::Call& call : AllCalls())
        names.append(call.name);
    return names;
}

} // namespace kavro::test
