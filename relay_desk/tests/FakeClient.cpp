/*
 * Serves runners, teams, entry lines and log lines from memory and notes what the desk calls, so
 * that a test can arrange data, let the desk work and read the calls back. Changes wait in a queue
 * until CommitChanges moves them to the committed list; with echo on, the extra commands come back
 * as change records, and a callback then lets the event system announce the end of the refresh.
 * Queued or committed changes do not alter the runners and teams held here. The library object
 * installs itself on construction, so it must exist before code asks for the installed library.
 */
#include "FakeClient.h"

#include "NumberText.h"

#include <optional>

namespace kavro::test {

namespace {

// The number of an object id "PREFIX" + number (leading zeros allowed), or
// nothing when the id has another form.
std::optional<int> NumberOfId(const QString& key, const QString& prefix) {
    // The prefix matches in any letter case, so "runner_007" gives 7 just as "RUNNER_7" does.
    if (!key.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = key.mid(prefix.size());
    bool ok = false;
    const int number = digits.toInt(&ok);
    // toInt also accepts a sign or leading blanks, hence the test for a digit in front:
    // "RUNNER_+7" and "RUNNER_-7" name nothing. The test for empty text must precede front(),
    // which needs at least one character. A number too large for int is refused through ok.
    if (!ok || digits.isEmpty() || !digits.front().isDigit())
        return std::nullopt;
    return number;
}

QString Bool(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

FakeRunner::FakeRunner(int runnerNumber, const QString& runnerName)
    : objectId(QStringLiteral("RUNNER_") + QString::number(runnerNumber)), number(runnerNumber),
      name(runnerName) {}

QString FakeRunner::DisplayName() const {
    // A runner without a name is shown by its plain number.
    return name.isEmpty() ? QString::number(number) : name;
}

QString FakeRunner::RunnerNumberToString(const QString& picture) const {
    return FormatNumberPicture(number, picture);
}

// Every leg starts as an empty place (nullptr) until a runner is put there. A negative leg count
// is raised to 0 before the cast, which would otherwise turn it into a huge size.
FakeRelayTeam::FakeRelayTeam(int teamNumber, const QString& teamName, int legCount)
    : objectId(QStringLiteral("RELAY_TEAM_") + QString::number(teamNumber)), number(teamNumber),
      name(teamName), members(static_cast<std::size_t>(std::max(legCount, 0))) {}

QString FakeRelayTeam::TeamNumberToString(const QString& picture) const {
    return FormatNumberPicture(number, picture);
}

RunnerPtr FakeRelayTeam::Member(int leg) const {
    // Legs count from 1. The check must come before the index is formed, since leg 0 would become
    // index -1 and wrap to a huge value.
    if (leg < 1 || leg > MemberCount())
        return nullptr;
    return members[static_cast<std::size_t>(leg - 1)];
}

RunnerPtr FakeDataSystem::Runner(const QString& key) const {
    const auto number = NumberOfId(key, QStringLiteral("RUNNER_"));
    if (!number)
        return nullptr;
    // A number that is not held gives a null pointer, and value() adds no entry to the hash for
    // it.
    return runners.value(*number);
}

namespace {
// The values of a hash by number, in the order of their numbers.
template <typename Hash, typename Ptr>
QList<Ptr> ByNumber(const Hash& hash, const std::function<bool(const Ptr&)>& take) {
    // A QHash iterates in no fixed order, so its entries pass through a std::map first: numbers
    // 12, 3 and 7 come out as 3, 7, 12. Tests can thus compare whole lists. Storing into the map
    // also converts the fakes' pointers to the interface pointer type.
    std::map<int, Ptr> ordered;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        ordered.emplace(it.key(), it.value());
    QList<Ptr> list;
    for (const auto& [number, value] : ordered)
        if (take(value))
            list.append(value);
    return list;
}
} // namespace

QList<RunnerPtr> FakeDataSystem::RunnersByCardNumber(int cardNumber) const {
    // The filter dereferences each pointer, so the hash must hold no null runners. Card number 0
    // is the starting value of a FakeRunner, so asking for 0 returns the runners that were given
    // no card.
    return ByNumber<decltype(runners), RunnerPtr>(runners, [cardNumber](const RunnerPtr& runner) {
        return runner->CardNumber() == cardNumber;
    });
}

QList<RunnerPtr> FakeDataSystem::AllRunners() const {
    return ByNumber<decltype(runners), RunnerPtr>(runners, [](const RunnerPtr&) { return true; });
}

RelayTeamPtr FakeRelayTeams::RelayTeam(const QString& key) const {
    const auto number = NumberOfId(key, QStringLiteral("RELAY_TEAM_"));
    if (!number)
        return nullptr;
    return teams.value(*number);
}

QList<RelayTeamPtr> FakeRelayTeams::AllTeams() const {
    return ByNumber<decltype(teams), RelayTeamPtr>(teams, [](const RelayTeamPtr&) { return true; });
}

void FakeChangesData::AddExtraCommand(const QString& dataClassName, const QString& commandName,
                                      const QString& data) {
    // The class name, command and data keep these places in the arguments because CommitChanges
    // reads them back by index for the echo.
    queued.push_back({QStringLiteral("AddExtraCommand"), {dataClassName, commandName, data}});
}

void FakeChangesData::ChangeRunnerPersonal(const QString& runnerId, const QString& name1,
                                           const QString& name2, const QString& club1,
                                           const QString& club2, const QString& country1,
                                           const QString& country2, int age, int sex) {
    queued.push_back({QStringLiteral("ChangeRunnerPersonal"),
                      {runnerId, name1, name2, club1, club2, country1, country2,
                       QString::number(age), QString::number(sex)}});
}

void FakeChangesData::ChangeRunnerCard(const QString& runnerId, int cardNumber,
                                       const QString& cardMemo) {
    queued.push_back(
        {QStringLiteral("ChangeRunnerCard"), {runnerId, QString::number(cardNumber), cardMemo}});
}

void FakeChangesData::ChangeRunnerPhoneNumber(const QString& runnerId, const QString& phone) {
    queued.push_back({QStringLiteral("ChangeRunnerPhoneNumber"), {runnerId, phone}});
}

void FakeChangesData::ChangeRunnerMemo(const QString& runnerId, const QString& memo) {
    queued.push_back({QStringLiteral("ChangeRunnerMemo"), {runnerId, memo}});
}

void FakeChangesData::SetTeamFlagFieldsA(const QStringList& names) {
    queued.push_back({QStringLiteral("SetTeamFlagFieldsA"), names});
}

void FakeChangesData::SetTeamFlagFieldsB(const QStringList& names) {
    queued.push_back({QStringLiteral("SetTeamFlagFieldsB"), names});
}

void FakeChangesData::ChangeTeamFlags(const QString& teamId, const QStringList& namesB,
                                      const QList<bool>& valuesB, const QStringList& namesA,
                                      const QList<bool>& valuesA) {
    // The arguments are the team id, then the B flags, then the A flags, each as one text. A name
    // without a value counts as false: names x and y with the single value true give "B:x=1" and
    // "B:y=0". Values beyond the names are ignored.
    QStringList args{teamId};
    for (int i = 0; i < namesB.size(); ++i)
        args.append(QStringLiteral("B:") + namesB[i] + QStringLiteral("=") +
                    Bool(i < valuesB.size() && valuesB[i]));
    for (int i = 0; i < namesA.size(); ++i)
        args.append(QStringLiteral("A:") + namesA[i] + QStringLiteral("=") +
                    Bool(i < valuesA.size() && valuesA[i]));
    queued.push_back({QStringLiteral("ChangeTeamFlags"), args});
}

void FakeChangesData::ChangeTeamName(const QString& teamId, const QString& name) {
    queued.push_back({QStringLiteral("ChangeTeamName"), {teamId, name}});
}

bool FakeChangesData::CommitChanges() {
    // Failed attempts count too. With commitResult false the queue stays as it was, so a later
    // commit can still take the same changes.
    ++commitCount;
    if (!commitResult)
        return false;
    // The queue is emptied before any signal goes out. A receiver that queues new changes during
    // the echo therefore neither disturbs the loop below nor joins this batch; its changes wait
    // for the next commit.
    std::vector<Call> batch;
    batch.swap(queued);
    committed.insert(committed.end(), batch.begin(), batch.end());
    if (!echoOnCommit)
        return true;
    // Other kinds of change are recorded but not echoed. For a first record, command CMD with the
    // data words a and b becomes "1,TERMINAL1,0,CMD,a,b": the separator inside the data is
    // replaced by commas.
    for (const Call& call : batch)
        if (call.name == QLatin1String("AddExtraCommand"))
            SendRecord(call.args[0],
                       QString::number(++recordSequence) + QStringLiteral(",TERMINAL1,0,") +
                           call.args[1] + QStringLiteral(",") +
                           call.args[2].split(QStringLiteral("/zq2wd/")).join(QLatin1Char(',')));
    // Called after the last record, and also when the batch held no extra command, so a listener
    // sees the end of the batch once per echoed commit.
    if (endOfBatch)
        endOfBatch();
    return true;
}

void FakeChangesData::SendRecord(const QString& dataClassName, const QString& lineData,
                                 bool isInitData) {
    // Sends the line as given and takes no sequence number; callers that build a record themselves
    // advance recordSequence first.
    emit GotExtraChangesData(dataClassName, lineData, isInitData);
}

void FakeChangesData::SendEntryRecord(const QString& command, const QStringList& words,
                                      bool isInitData) {
    // Shares the sequence with the echo in CommitChanges, so numbers keep rising when a test mixes
    // both ways. Without words the record ends at the command, with no trailing comma.
    QStringList fields{QString::number(++recordSequence), QStringLiteral("TERMINAL1"),
                       QStringLiteral("0"), command};
    fields.append(words);
    SendRecord(QStringLiteral("ENTRY"), fields.join(QLatin1Char(',')), isInitData);
}

FakeEventSystem::FakeEventSystem() {
    // Joins the two parts: the changes object knows only a callback, and this object turns it into
    // the signal. The callback lives in a member of this object, so the captured pointer does not
    // outlast it.
    changesData.endOfBatch = [this] { emit FinishRefreshEvent(); };
}

// Notes each request, repeats included. Tests that reach the data through Class() leave no trace
// in requestedClasses.
kavro::ExtraData* FakeExtraDataSystem::ExtraData(const QString& className) {
    requestedClasses.append(className);
    return &Class(className);
}

FakeExtraData& FakeExtraDataSystem::Class(const QString& className) {
    // Each class has its own heap object, so references and pointers handed out stay valid while
    // further classes are added.
    auto& slot = classes[className];
    if (!slot)
        slot = std::make_unique<FakeExtraData>();
    return *slot;
}

void FakeOperationLog::Add(int kind, const QString& code, const QString& text) {
    OperationLine line;
    // Taken before the append, so the first line gets 1. The signal comes last, so that a listener
    // reading Lines() already finds the new line.
    line.sequence = lines.size() + 1;
    line.kind = kind;
    line.code = code;
    line.text = text;
    lines.append(line);
    emit LinesChanged();
}

void FakeOperationLog::AddRunner(const RunnerPtr& runner, const QString& text) {
    // A null runner is logged with an empty code instead of being dereferenced.
    Add(0, runner ? runner->ObjectId() : QString(), text);
}

FakeClientSystem::FakeClientSystem(QObject* parent) : ClientSystem(parent) {}

void FakeClientSystem::Init(QWidget* owner, const QString& clientIdentity, bool) {
    ++initCalls;
    ownerForm = owner;
    identity = clientIdentity;
}

void FakeClientSystem::Connect(const QString& server, int) {
    // Only the server name is kept. The state does not change here; a test sets it and emits the
    // signals itself.
    connectCalls.append(server);
}

void FakeClientSystem::OutputList(const QString& mode, const QString& scope,
                                  const QString& listName, const QString& option,
                                  const QString& style) {
    outputListCalls.append(
        QStringList{mode, scope, listName, option, style}.join(QLatin1Char('|')));
}

QStringList& FakeClientSystem::EntryLines() {
    // Creates the class if needed, so a test can script the lines before the desk first asks for
    // them.
    return extraDataSystem.Class(QStringLiteral("ENTRY")).lines;
}

std::shared_ptr<FakeRunner> FakeClientSystem::AddRunner(int number, const QString& name) {
    auto runner = std::make_shared<FakeRunner>(number, name);
    // A runner added under a number already in use replaces the earlier one in the list.
    Runners().runners[number] = runner;
    return runner;
}

std::shared_ptr<FakeRelayTeam> FakeClientSystem::AddTeam(int number, const QString& name,
                                                         int legCount) {
    auto team = std::make_shared<FakeRelayTeam>(number, name, legCount);
    for (int leg = 1; leg <= legCount; ++leg) {
        // Team 3 with two legs, named "Foxes", gets runner 31 "Foxes 1" and runner 32 "Foxes 2".
        // Numbers stay distinct between teams up to ten legs; leg 11 of team 1 would be 21, the
        // number of leg 1 of team 2.
        auto runner =
            AddRunner(number * 10 + leg, name + QStringLiteral(" ") + QString::number(leg));
        // The runner refers to its team weakly while the team owns its runners, so the two do not
        // keep each other alive.
        runner->team = team;
        runner->leg = leg;
        team->members[static_cast<std::size_t>(leg - 1)] = runner;
    }
    Teams().teams[number] = team;
    return team;
}

FakeClientLibrary::FakeClientLibrary() : fieldKinds(DefaultFieldKinds()) {
    SetClientLibrary(this);
}

FakeClientLibrary::~FakeClientLibrary() {
    // Leaves no library installed, whichever was installed before, so the lifetimes of two such
    // objects should not overlap.
    SetClientLibrary(nullptr);
}

std::unique_ptr<kavro::ClientSystem> FakeClientLibrary::NewClientSystem(QObject* parent) {
    ++clientSystemsMade;
    return std::make_unique<FakeClientSystem>(parent);
}

std::unique_ptr<kavro::CommandLineOptions> FakeClientLibrary::NewCommandLineOptions() {
    // The move empties the member, so prepared options serve one call and later calls get default
    // ones.
    if (nextCommandLineOptions)
        return std::move(nextCommandLineOptions);
    return std::make_unique<FakeCommandLineOptions>();
}

std::unique_ptr<kavro::EntryFieldTable> FakeClientLibrary::NewEntryFieldTable() {
    ++entryFieldTablesMade;
    // The table receives its own copy of the kinds. A test that changes fieldKinds must do so
    // before the desk asks for the table.
    return std::make_unique<FakeEntryFieldTable>(fieldKinds);
}

QHash<QString, int> FakeClientLibrary::DefaultFieldKinds() {
    return {
        {QStringLiteral("No"), EntryFieldTable::kEntryNumber},
        {QStringLiteral("Name"), EntryFieldTable::kName1},
        {QStringLiteral("Club"), EntryFieldTable::kClub1},
        {QStringLiteral("Country"), EntryFieldTable::kCountry1},
        {QStringLiteral("Name2"), EntryFieldTable::kName2},
        {QStringLiteral("Club2"), EntryFieldTable::kClub2},
        {QStringLiteral("Country2"), EntryFieldTable::kCountry2},
        {QStringLiteral("Age"), EntryFieldTable::kAge},
        {QStringLiteral("Sex"), EntryFieldTable::kSex},
        {QStringLiteral("Card"), EntryFieldTable::kCardNumber},
        {QStringLiteral("CardMemo"), EntryFieldTable::kCardMemo},
        {QStringLiteral("Phone"), EntryFieldTable::kPhone},
        {QStringLiteral("Memo"), EntryFieldTable::kMemo},
    };
}

} // namespace kavro::test
