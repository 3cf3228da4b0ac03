#pragma once

#include "OperationLog.h"
#include "StoreTypes.h"

namespace kavro::client {

class ClientSession;

// The operation log of a client: Add and AddRunner keep lines in memory with
// the terminal and the time of the call; Flush stores them. Lines that could
// not be stored (no connection, a store failure) stay and go with the next
// Flush, so nothing is lost while the program runs. Lines() holds the stored
// lines of the event (of every terminal) followed by this client's unsaved
// lines (sequence 0).
class OperationLogImpl final : public OperationLog {
    Q_OBJECT
public:
    explicit OperationLogImpl(ClientSession* session, QObject* parent = nullptr);

    void Add(int kind, const QString& code, const QString& text) override;
    void AddRunner(const RunnerPtr& runner, const QString& text) override;
    void Flush() override;
    QList<OperationLine> Lines() const override;

    int PendingCount() const { return static_cast<int>(pending_.size()); }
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
