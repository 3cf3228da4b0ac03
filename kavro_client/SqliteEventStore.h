#pragma once

#include "EventStore.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <initializer_list>

namespace kavro::client {

// The event in one SQLite file (write-ahead log, foreign keys on). Each
// object holds its own connection, so several clients in one process, and
// several processes, share a file safely; writers take the lock at the start
// of their transaction and wait up to five seconds for one another.
class SqliteEventStore final : public EventStore {
public:
    ~SqliteEventStore() override;

    static std::unique_ptr<EventStore> Open(const QString& path, QString* error);
    static std::unique_ptr<EventStore> Create(const QString& path, const QString& eventName,
                                              const QString& eventCode, QString* error);

    QString Location() const override { return path_; }

    bool ReadHeader(EventHeader* header, QString* error) override;
    bool ReadChanges(const StoreMarks& since, ChangeSet* out, QString* error) override;
    bool ReadRecords(qint64 afterSequence, const QString& className, QList<ExtraRecordRow>* out,
                     QString* error) override;
    bool ReadFile(const QString& className, const QString& fileName,
                  std::optional<QByteArray>* content, QString* error) override;
    bool ReadCounts(StoreCounts* counts, QString* error) override;
    bool OthersCommitted(bool* committed, QString* error) override;

    bool Commit(const QList<StoreChange>& changes, const QString& terminal,
                const QDateTime& timeUtc, QString* error) override;
    bool AppendLog(const QList<LogRow>& lines, QString* error) override;
    bool Import(const QList<TeamRow>& teams, const QList<RunnerRow>& runners,
                QString* error) override;
    bool AttachFile(const QString& className, const QString& fileName, const QByteArray& content,
                    QString* error) override;

private:
    explicit SqliteEventStore(const QString& path);

    bool Connect(QString* error);
    bool CheckIsEventDatabase(int* version, QString* error);
    bool Migrate(int fromVersion, QString* error);
    bool Initialise(const QString& eventName, const QString& eventCode, QString* error);

    // A prepared statement kept for the connection's lifetime.
    QSqlQuery& Statement(const QString& sql);
    // Prepares (cached), binds the values in order and executes; nullptr and
    // the message on failure.
    QSqlQuery* Run(const QString& sql, std::initializer_list<QVariant> values, QString* error);
    bool RunPlain(const QString& sql, QString* error);
    bool Begin(bool write, QString* error);
    bool Finish(bool ok, QString* error);
    qint64 ScalarInt(const QString& sql, std::initializer_list<QVariant> values, bool* ok,
                     QString* error);

    bool NextRevision(qint64* revision, QString* error);
    bool ApplyChange(const StoreChange& change, qint64 revision, const QString& terminal,
                     const QString& time, QString* error);
    bool UpdateRunner(int runner, const QString& setClause, std::initializer_list<QVariant> values,
                      qint64 revision, QString* error);
    bool TouchTeam(int team, qint64 revision, QString* error);
    bool WriteTeamFlags(int team, char set, const QList<TeamFlagValue>& values, QString* error);

    bool ReadRunners(qint64 sinceRevision, QList<RunnerRow>* out, QString* error);
    bool ReadTeams(qint64 sinceRevision, QList<TeamRow>* out, QString* error);
    bool ReadFlagFields(char set, QStringList* names, QString* error);
    bool ReadLog(qint64 afterSequence, QList<LogRow>* out, QString* error);

    QString path_;
    QString connectionName_;
    QSqlDatabase db_;
    QHash<QString, QSqlQuery> statements_;
    qint64 dataVersion_ = -1;
};

} // namespace kavro::client
