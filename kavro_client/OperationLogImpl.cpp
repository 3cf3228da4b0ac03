/*
 * Keeps the log in two lists, one of lines waiting to be saved and one of lines the store has
 * numbered. Adding only appends to the waiting list; a flush moves that list to the store and
 * merges the numbered copies into the other. LinesChanged is raised when a line is added, and when
 * the stored list gains lines or is emptied.
 */
#include "OperationLogImpl.h"

#include "ClientSession.h"
#include "Runner.h"

#include <algorithm>
#include <utility>

namespace kavro::client {

namespace {

OperationLine ToLine(const LogRow& row) {
    // Rows made here carry UTC, so the conversion to local time happens only for display.
    return OperationLine{row.sequence, row.time.toLocalTime(), row.terminal, row.kind, row.code,
                         row.text};
}

} // namespace

OperationLogImpl::OperationLogImpl(ClientSession* session, QObject* parent)
    : OperationLog(parent), session_(session) {}

void OperationLogImpl::Add(int kind, const QString& code, const QString& text) {
    pending_.append(
        LogRow{0, session_->Terminal(), QDateTime::currentDateTimeUtc(), kind, code, text});
    emit LinesChanged();
}

void OperationLogImpl::AddRunner(const RunnerPtr& runner, const QString& text) {
    // A null runner is allowed and gives a line with an empty code.
    Add(kRunnerLine, runner ? runner->ObjectId() : QString(), text);
}

void OperationLogImpl::Flush() {
    if (pending_.isEmpty() || !session_->IsConnected())
        return;
    // The waiting list is emptied before the store call, so a line added while the call runs lands
    // in the fresh list and is not lost.
    const QList<LogRow> lines = std::exchange(pending_, {});
    QList<LogRow> stored;
    QString error;
    if (!session_->AppendLogToStore(lines, &stored, &error)) {
        // The failed lines go back in front of newer ones, which keeps the order of the calls.
        pending_ = lines + pending_;
        session_->Report(QStringLiteral("The operation log could not be saved (kept for the next "
                                        "attempt): %1")
                             .arg(error));
        return;
    }
    // Listed as stored at once; the copies read back from the event later
    // are recognised by their sequence numbers.
    AppendStored(stored);
}

QList<OperationLine> OperationLogImpl::Lines() const {
    QList<OperationLine> lines;
    lines.reserve(stored_.size() + pending_.size());
    for (const LogRow& row : stored_)
        lines.append(ToLine(row));
    for (const LogRow& row : pending_)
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
    if (added)
        emit LinesChanged();
}

// Waiting lines are left alone, so they still go out with a later flush.
void OperationLogImpl::ClearStored() {
    if (stored_.isEmpty())
        return;
    stored_.clear();
    emit LinesChanged();
}

} // namespace kavro::client
