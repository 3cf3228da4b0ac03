/*
 * Moves log lines from a pending list into the event's store and keeps a sorted list of the stored
 * ones. Add only collects; a commit empties the pending list through TakePending, and Flush stores
 * what is left. Stored rows enter the visible list through AppendStored, whichever way they come.
 */
#include "impl/OperationLogImpl.h"

#include "Runner.h"
#include "impl/ClientSession.h"
#include "text/ClientTexts.h"

#include <algorithm>
#include <utility>

namespace kavro::client {

namespace {

OperationLine ToLine(const LogRow& row) {
    return OperationLine{row.sequence, row.time.toLocalTime(), row.terminal, row.kind, row.code,
                         row.text};
}

} // namespace

OperationLogImpl::OperationLogImpl(ClientSession* session, QObject* parent)
    : OperationLog(parent), session_(session) {}

// The time is taken now, in UTC, not when the line is stored; ToLine turns it into local time for
// display. Sequence 0 is a placeholder, as the line is not stored yet.
void OperationLogImpl::Add(int kind, const QString& code, const QString& text) {
    // Listed once stored; LinesChanged comes then.
    pending_.append(
        LogRow{0, session_->Terminal(), QDateTime::currentDateTimeUtc(), kind, code, text});
}

void OperationLogImpl::AddRunner(const RunnerPtr& runner, const QString& text) {
    // A null runner gives a line with an empty code.
    Add(kRunnerLine, runner ? runner->ObjectId() : QString(), text);
}

QList<LogRow> OperationLogImpl::TakePending() {
    return std::exchange(pending_, {});
}

void OperationLogImpl::Flush() {
    if (pending_.isEmpty())
        return;
    // Taken out before the attempt, so the lines are gone from pending even when storing fails.
    const QList<LogRow> lines = TakePending();
    QList<LogRow> stored;
    QString error;
    if (!session_->AppendLogToStore(lines, &stored, &error)) {
        session_->Report(
            ClientText("RES_CLIENT_LOG_NOT_SAVED", "%1 operation log line(s) were not saved: %2")
                .arg(lines.size())
                .arg(error));
        return;
    }
    // Listed as stored at once; the copies read back from the event later
    // are recognised by their sequence numbers.
    AppendStored(stored);
}

QList<OperationLine> OperationLogImpl::Lines() const {
    QList<OperationLine> lines;
    lines.reserve(stored_.size());
    for (const LogRow& row : stored_)
        lines.append(ToLine(row));
    return lines;
}

void OperationLogImpl::AppendStored(const QList<LogRow>& rows) {
    bool added = false;
    for (const LogRow& row : rows) {
        // In sequence order; a line already held is not listed twice.
        const auto at = std::lower_bound(
            stored_.begin(), stored_.end(), row.sequence,
            [](const LogRow& held, qint64 sequence) { return held.sequence < sequence; });
        if (at != stored_.end() && at->sequence == row.sequence)
            continue;
        stored_.insert(at, row);
        added = true;
    }
    // One signal for the whole batch, and none when every row was already held.
    if (added)
        emit LinesChanged();
}

// Pending lines are kept; only the stored list is emptied.
void OperationLogImpl::ClearStored() {
    if (stored_.isEmpty())
        return;
    stored_.clear();
    emit LinesChanged();
}

} // namespace kavro::client
