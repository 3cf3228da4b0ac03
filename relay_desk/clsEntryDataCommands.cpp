// Entry commands, the change records that bring them back, and the
// operation log lines of the entry store.
#include "clsEntryData.h"

#include "CclsSplit.h"
#include "ChangesData.h"
#include "ClientSystem.h"
#include "DataSystem.h"
#include "EntryAssignment.h"
#include "OperationLog.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "TextResources.h"

namespace kavro {

namespace {

// Position of the command name in a change record; its words follow.
constexpr int kCommandField = 3;
constexpr int kFirstWordField = 4;

// A missing entry becomes an empty word instead of being left out, so the words after it keep
// their places.
QString ObjectIdOf(const EntryItemPtr& entry) {
    return entry ? entry->ObjectId() : QString();
}

} // namespace

// Hands the joined words to the change data and touches no entry itself. Entries change when a
// record reaches ApplyRecord; without change data the command is dropped.
void clsEntryData::AddEntryCommand(const QString& commandName, const QStringList& words) {
    if (mChangesData)
        mChangesData->AddExtraCommand(kDataClassName, commandName, words.join(kWordSeparator));
}

// Leg n is read from memberList[n], element 0 being unused, and becomes word n after the team id.
// With A, null and C in elements 1 to 3, the words are the team id, A, an empty word and C, so
// ApplyRelayRecord looks for C at field 4 + 3 = 7. A list without legs still sends the team id.
void clsEntryData::AddRelayEntryCommand(const RelayTeamPtr& teamData,
                                        const std::vector<EntryItemPtr>& memberList) {
    if (!teamData)
        return;
    QStringList words{teamData->ObjectId()};
    for (std::size_t leg = 1; leg < memberList.size(); ++leg)
        words.append(ObjectIdOf(memberList[leg]));
    AddEntryCommand(kRelayCommand, words);
}

void clsEntryData::AddIndividualEntryCommand(const RunnerPtr& runnerData,
                                             const EntryItemPtr& entryItem) {
    if (runnerData && entryItem)
        AddEntryCommand(kIndividualCommand, {runnerData->ObjectId(), entryItem->ObjectId()});
}

void clsEntryData::AddEntryCancelCommand(const EntryItemPtr& entryItem) {
    if (entryItem)
        AddEntryCommand(kCancelCommand, {entryItem->ObjectId()});
}

void clsEntryData::AddEntryRelationRemoveCommand(const RunnerPtr& runnerData,
                                                 const EntryItemPtr& entryItem) {
    if (runnerData && entryItem)
        AddEntryCommand(kRemoveRelationCommand, {runnerData->ObjectId(), entryItem->ObjectId()});
}

QString clsEntryData::RelayEntryLogText(const RelayTeam& team, const QString& memberList) {
    return ResourceText(QStringLiteral("RES_LOG_RELAY_ENTRY"), false) + QStringLiteral(" ") +
           TeamLabel(team) + QStringLiteral(" - ") + memberList;
}

QString clsEntryData::IndividualEntryLogText(const Runner& runner, const QString& entryName) {
    return ResourceText(QStringLiteral("RES_LOG_INDIVIDUAL_ENTRY"), false) + QStringLiteral(" ") +
           RunnerLabel(runner) + QStringLiteral(" - ") + entryName;
}

QString clsEntryData::EntryCancelLogText(const QString& entryName) {
    return ResourceText(QStringLiteral("RES_LOG_ENTRY_CANCEL"), false) + QStringLiteral(" ") +
           entryName;
}

namespace {
// The log is looked up on each call; with no client system or no log the line is dropped.
void AddLogLine(ClientSystem* clientSystem, const QString& text) {
    if (!clientSystem)
        return;
    if (OperationLog* log = clientSystem->OperationLog())
        log->Add(1, QString(), text);
}
} // namespace

void clsEntryData::AddRelayEntryLog(const RelayTeamPtr& teamData, const QString& memberList) {
    if (teamData)
        AddLogLine(mClientSystem, RelayEntryLogText(*teamData, memberList));
}

void clsEntryData::AddIndividualEntryLog(const RunnerPtr& runnerData, const QString& entryName) {
    if (runnerData)
        AddLogLine(mClientSystem, IndividualEntryLogText(*runnerData, entryName));
}

void clsEntryData::AddEntryCancelLog(const QString& entryName) {
    AddLogLine(mClientSystem, EntryCancelLogText(entryName));
}

// A runner uses one entry: it leaves the entry it used before. Moved to the
// entry it already uses, it keeps it and the entry goes to the end of its
// use table.
// The entry comes from EntryTable, and so does the previous one.
void clsEntryData::MoveRunnerToEntry(const QString& runnerId, const EntryItemPtr& entry) {
    if (runnerId.isEmpty())
        return;
    // The old entry must be left before the new one is taken: when both are the same, unrelating
    // last would take the runner off the entry it is to keep.
    if (const EntryItemPtr previous = EntryItemFromRunner(runnerId))
        UnrelateStoredEntry(previous, runnerId);
    RelateStoredEntry(entry, runnerId, false);
}

// The record names legs, not runners, so an entry goes to whoever holds that leg when the record
// is applied. A team that cannot be found voids the whole record.
void clsEntryData::ApplyRelayRecord(const CclsSplit& fields) {
    const QStringView teamId = fields.ValueView(kFirstWordField);
    const RelayTeamPtr team = (mRelayTeamList && !teamId.isEmpty())
                                  ? mRelayTeamList->RelayTeam(teamId.toString())
                                  : nullptr;
    if (!team)
        return;
    // The team's present size sets the range, so words for legs beyond it are ignored.
    const int memberCount = team->MemberCount();
    for (int leg = 1; leg <= memberCount; ++leg) {
        // Leg 1 is at field 5, right after the team id at field 4. A word that yields no entry
        // skips this leg only; it does not take the runner off an entry.
        const EntryItemPtr entry = EntryItemOfView(fields.ValueView(kFirstWordField + leg));
        if (!entry)
            continue;
        if (const RunnerPtr runner = team->Member(leg))
            MoveRunnerToEntry(runner->ObjectId(), entry);
    }
}

namespace {
RunnerPtr LookUpRunner(const DataSystem* runnerList, QStringView runnerId) {
    return (runnerList && !runnerId.isEmpty()) ? runnerList->Runner(runnerId.toString()) : nullptr;
}
} // namespace

// Fields 4 and 5 hold the runner id and the entry id; if either finds nothing, no relation
// changes.
void clsEntryData::ApplyIndividualRecord(const CclsSplit& fields) {
    const RunnerPtr runner = LookUpRunner(mRunnerList, fields.ValueView(kFirstWordField));
    if (!runner)
        return;
    if (const EntryItemPtr entry = EntryItemOfView(fields.ValueView(kFirstWordField + 1)))
        MoveRunnerToEntry(runner->ObjectId(), entry);
}

void clsEntryData::ApplyRemoveRelationRecord(const CclsSplit& fields) {
    const RunnerPtr runner = LookUpRunner(mRunnerList, fields.ValueView(kFirstWordField));
    if (!runner)
        return;
    if (const EntryItemPtr entry = EntryItemOfView(fields.ValueView(kFirstWordField + 1)))
        RemoveRelatedRunner(entry, runner->ObjectId());
}

void clsEntryData::ApplyCancelRecord(const CclsSplit& fields) {
    const EntryItemPtr entry = EntryItemOfView(fields.ValueView(kFirstWordField));
    if (!entry)
        return;
    // Every id goes first, the marker too: AddRelatedRunner alone would keep
    // a marker the entry already holds in whatever letter case it has.
    const KeyedList<QString>& related = entry->RelatedRunnerObjectIdList();
    // Works from the last id to the first, since related is the live list and shrinks with each
    // removal: with three ids the keys at 3, 2 and 1 are taken, and no position still to be
    // visited shifts.
    for (int count = related.Count(); count > 0; --count) {
        RemoveRelatedRunner(entry, related.KeyAt(count));
        if (related.Count() != count - 1)
            break; // the last id would not go: leave the rest as it is
    }
    AddRelatedRunner(entry, clsEntryItem::kCancelMarker);
}

// Applies one change record of the class ENTRY.
void clsEntryData::ApplyRecord(const QString& lineData) {
    // One splitter is set anew for each record and the views taken from it own no text, so the
    // handlers must be done with them before the next record is split.
    CclsSplit& fields = *mRecordFields;
    fields.SetExpression(lineData, QChar(u','));
    const QStringView command = fields.ValueView(kCommandField);
    if (command == kRelayCommand)
        ApplyRelayRecord(fields);
    else if (command == kIndividualCommand)
        ApplyIndividualRecord(fields);
    else if (command == kRemoveRelationCommand)
        ApplyRemoveRelationRecord(fields);
    else if (command == kCancelCommand)
        ApplyCancelRecord(fields);
    else
        return;
    // A known command counts as applied even if its handler found no team, runner or entry and
    // changed nothing; an unknown one has returned above.
    ++mAppliedRecords;
    mRefreshPending = true;
}

} // namespace kavro
