#pragma once

#include "OperationLog.h"
#include "store/StoreTypes.h"

namespace kavro::client {

class ClientSession;

// The operation log of a client. Add and AddRunner collect lines for the
// operation under way. The next commit of changes takes them and stores them
// in its own transaction, so that a line is stored with the registration it
// tells of, or not at all when that is refused. Flush stores the lines that
// no commit took, in one transaction; lines it cannot store are dropped and
// the message says so, never kept for a later attempt with a stale time.
// Lines() holds only stored lines of the event (of every terminal).
class OperationLogImpl final : public OperationLog {
    Q_OBJECT
public:
    explicit OperationLogImpl(ClientSession* session, QObject* parent = nullptr);

    void Add(int kind, const QString& code, const QString& text) override;
    void AddRunner(const RunnerPtr& runner, const QString& text) override;
    void Flush() override;
    QList<OperationLine> Lines() const override;

    int PendingCount() const { return static_cast<int>(pending_.size()); }
    // The lines collected since the last commit or flush, taken out.
    QList<LogRow> TakePending();
    // Stored lines read from the event (or just stored by this client),
    // kept in sequence order without repeats.
    void AppendStored(const QList<LogRow>& rows);
    void ClearStored();

private:
    ClientSession* session_;
    QList<LogRow> stored_;
    QList<LogRow> pending_;
};

} // namespace kavro::client
