/*
 * Collects changes in a queue and commits them to the store together. The methods that take an id
 * turn it into a number and queue the change with a refusal text, which is empty when the change
 * is acceptable. A refused change is reported at once yet stays queued, and CommitChanges then
 * turns down the whole queue, so an operation is not saved in part. CommitChanges also adds the
 * session's log lines, and empties the queue when the store has accepted everything.
 */
#include "impl/ChangesDataImpl.h"

#include "impl/ClientSession.h"
#include "impl/ObjectKeys.h"
#include "text/ClientTexts.h"
#include "text/LineData.h"

#include <algorithm>

namespace kavro::client {

namespace {

QString NotAnId(const QString& id, const QString& what) {
    return QStringLiteral("\"%1\" is not a %2 id.").arg(id, what);
}

// Pairs names and values by position and stops at the shorter list: 3 names and 2 values give 2
// pairs. ChangeTeamFlags refuses such unequal lists, so a shortened result does not reach the
// store.
QList<TeamFlagValue> FlagValues(const QStringList& names, const QList<bool>& values) {
    QList<TeamFlagValue> result;
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
        result.append(TeamFlagValue{names[i], values[i]});
    return result;
}

} // namespace

ChangesDataImpl::ChangesDataImpl(ClientSession* session, QObject* parent)
    : ChangesData(parent), session_(session) {}

// The refused change is kept on purpose: dropping it would let the rest of the operation be
// committed without it.
void ChangesDataImpl::Enqueue(StoreChange change, const QString& refusal) {
    queue_.append(Queued{std::move(change), refusal});
    if (!refusal.isEmpty())
        session_->Report(refusal);
}

// An id that does not parse gives 0 and sets the refusal. The 0 does go into the queued change,
// but the refusal keeps it from being committed. A good id leaves the refusal untouched, so
// callers pass in an empty one.
int ChangesDataImpl::RunnerNumber(const QString& runnerId, QString* refusal) const {
    const auto number = ObjectNumber(runnerId, kRunnerPrefix);
    if (!number)
        *refusal = NotAnId(runnerId, QStringLiteral("runner"));
    return number.value_or(0);
}

int ChangesDataImpl::TeamNumber(const QString& teamId, QString* refusal) const {
    const auto number = ObjectNumber(teamId, kTeamPrefix);
    if (!number)
        *refusal = NotAnId(teamId, QStringLiteral("relay team"));
    return number.value_or(0);
}

void ChangesDataImpl::AddExtraCommand(const QString& dataClassName, const QString& commandName,
                                      const QString& data) {
    // CommandRefusal judges the command; an empty text lets it pass.
    Enqueue(change::ExtraCommand{dataClassName, commandName, data},
            CommandRefusal(dataClassName, commandName, data));
}

void ChangesDataImpl::ChangeRunnerPersonal(const QString& runnerId, const QString& name1,
                                           const QString& name2, const QString& club1,
                                           const QString& club2, const QString& country1,
                                           const QString& country2, int age, int sex) {
    QString refusal;
    const int runner = RunnerNumber(runnerId, &refusal);
    Enqueue(
        change::RunnerPersonal{runner, name1, name2, club1, club2, country1, country2, age, sex},
        refusal);
}

void ChangesDataImpl::ChangeRunnerCard(const QString& runnerId, int cardNumber,
                                       const QString& cardMemo) {
    QString refusal;
    const int runner = RunnerNumber(runnerId, &refusal);
    Enqueue(change::RunnerCard{runner, cardNumber, cardMemo}, refusal);
}

void ChangesDataImpl::ChangeRunnerPhoneNumber(const QString& runnerId, const QString& phone) {
    QString refusal;
    const int runner = RunnerNumber(runnerId, &refusal);
    Enqueue(change::RunnerPhone{runner, phone}, refusal);
}

void ChangesDataImpl::ChangeRunnerMemo(const QString& runnerId, const QString& memo) {
    QString refusal;
    const int runner = RunnerNumber(runnerId, &refusal);
    Enqueue(change::RunnerMemo{runner, memo}, refusal);
}

void ChangesDataImpl::SetTeamFlagFieldsA(const QStringList& names) {
    Enqueue(change::FlagFields{'A', names});
}

void ChangesDataImpl::SetTeamFlagFieldsB(const QStringList& names) {
    Enqueue(change::FlagFields{'B', names});
}

void ChangesDataImpl::ChangeTeamFlags(const QString& teamId, const QStringList& namesB,
                                      const QList<bool>& valuesB, const QStringList& namesA,
                                      const QList<bool>& valuesA) {
    QString refusal;
    const int team = TeamNumber(teamId, &refusal);
    // A bad team id takes precedence over unequal list lengths, so its message is not overwritten.
    if (refusal.isEmpty() && (namesA.size() != valuesA.size() || namesB.size() != valuesB.size()))
        refusal = QStringLiteral("The flags of %1 have %2 names and %3 values in list A and %4 "
                                 "names and %5 values in list B.")
                      .arg(teamId)
                      .arg(namesA.size())
                      .arg(valuesA.size())
                      .arg(namesB.size())
                      .arg(valuesB.size());
    // The parameters name list B first, while the change takes list A first. Both have the same
    // types, so the compiler would not notice a swap.
    Enqueue(change::TeamFlags{team, FlagValues(namesA, valuesA), FlagValues(namesB, valuesB)},
            refusal);
}

void ChangesDataImpl::ChangeTeamName(const QString& teamId, const QString& name) {
    QString refusal;
    const int team = TeamNumber(teamId, &refusal);
    Enqueue(change::TeamName{team, name}, refusal);
}

// The lines become ordinary queue entries, so after a failed commit they wait in the queue with
// the data changes.
void ChangesDataImpl::TakeLogLines() {
    for (const LogRow& line : session_->TakeLogLines())
        Enqueue(change::LogLine{line.kind, line.code, line.text});
}

bool ChangesDataImpl::CommitChanges() {
    // With nothing queued the commit succeeds at once, and the log lines stay with the session
    // until there is a change to go with them.
    if (queue_.isEmpty())
        return true;
    // The log lines of the operation are stored with it, or not at all.
    TakeLogLines();
    QString error;
    // The first refusal found becomes the message, and the store is then not called at all.
    for (const Queued& queued : queue_) {
        if (!queued.refusal.isEmpty()) {
            error = queued.refusal;
            break;
        }
    }
    if (error.isEmpty()) {
        QList<StoreChange> changes;
        changes.reserve(queue_.size());
        // Copied, not moved, because the queue must still be whole if the store turns the commit
        // down.
        for (const Queued& queued : queue_)
            changes.append(queued.change);
        if (session_->CommitToStore(changes, &error)) {
            queue_.clear();
            return true;
        }
    }
    // The queue stays for the caller to retry or discard (the desk discards
    // it), so the message says only what became of this commit.
    const auto isLogLine = [](const Queued& queued) {
        return std::holds_alternative<change::LogLine>(queued.change);
    };
    // Log lines were added by the commit itself, so they are left out of the number shown: 3
    // changes and 2 log lines make a queue of 5, and the message says 3.
    const auto dataChanges = queue_.size() - std::count_if(queue_.begin(), queue_.end(), isLogLine);
    session_->Report(ClientText("RES_CLIENT_COMMIT_REFUSED",
                                "Nothing was saved (the %1 queued change(s) did not reach "
                                "the event): %2")
                         .arg(dataChanges)
                         .arg(error));
    return false;
}

} // namespace kavro::client
