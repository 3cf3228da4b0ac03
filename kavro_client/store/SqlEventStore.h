#pragma once

#include "store/EventStore.h"
#include "store/SqlConnection.h"

#include <initializer_list>

namespace kavro::client {

// The event in a SQL database: an event file (SQLite) or a database on a
// PostgreSQL server, through one SqlConnection. The statements are the same
// for both; the connection carries the differences. Each object holds its own
// connection, so several clients in one process, and several processes and
// workstations, share an event safely.
class SqlEventStore final : public EventStore {
public:
    ~SqlEventStore() override;

    // Opens an existing event. On failure, `unreachable` (when given) tells
    // whether its server could not be reached or let this client in, which
    // may change by itself (see SqlConnection::Open).
    static std::unique_ptr<SqlEventStore> Open(const EventLocation& location, QString* error,
                                               bool* unreachable = nullptr);
    static std::unique_ptr<SqlEventStore> Create(const EventLocation& location,
                                                 const QString& eventName, const QString& eventCode,
                                                 QString* error);

    QString Location() const override { return connection_->Location().Text(); }
    // The schema version of the event as it is now.
    int SchemaVersion() const { return schemaVersion_; }
    SqlConnection& Connection() { return *connection_; }
    // The connection, for a card store on the same connection.
    std::shared_ptr<SqlConnection> SharedConnection() const { return connection_; }

    bool ReadHeader(EventHeader* header, QString* error) override;
    bool ReadChanges(const StoreMarks& since, ChangeSet* out, QString* error) override;
    bool ReadRecords(qint64 afterSequence, const QString& className, QList<ExtraRecordRow>* out,
                     QString* error) override;
    bool ReadFile(const QString& className, const QString& fileName,
                  std::optional<QByteArray>* content, QString* error) override;
    bool ReadFileKeys(const QString& className, const QString& fileName,
                      std::optional<FileKeys>* keys, QString* error) override;
    bool ReadCounts(StoreCounts* counts, QString* error) override;
    bool CheckWhole(QString* problem, QString* error) override;
    bool FindTeamsAndRunners(const QSet<int>& teams, const QSet<int>& runners,
                             QHash<int, int>* teamLegs, QSet<int>* runnersFound,
                             QString* error) override;
    bool OthersCommitted(bool* committed, QString* error) override;

    bool Commit(const QList<StoreChange>& changes, const QString& terminal,
                const QDateTime& timeUtc, QString* error) override;
    // Each change is stored as it is handed over, within the one transaction.
    bool CommitEach(const ChangeProducer& produce, const QString& terminal,
                    const QDateTime& timeUtc, QString* error) override;
    bool ReadRecordPage(qint64 afterSequence, const QString& className, int limit,
                        QList<ExtraRecordRow>* out, QString* error) override;
    bool AppendLog(const QList<LogRow>& lines, QString* error) override {
        return AppendLog(lines, nullptr, error);
    }
    // Also gives the lines as stored, with their sequence numbers.
    bool AppendLog(const QList<LogRow>& lines, QList<LogRow>* stored, QString* error);
    using EventStore::Import;
    bool Import(const ImportRows& rows, QString* error) override;
    using EventStore::AttachFile;
    bool AttachFile(const QString& className, const QString& fileName, const QByteArray& content,
                    const std::optional<FileKeys>& keys, QString* error) override;

    // The runners and teams (and flag field lists) that the last Commit of
    // this store changed, as they are now, and the log lines it stored: a
    // client shows its own changes at once, before the change record comes
    // back.
    bool ReadCommitted(ChangeSet* out, QString* error);
    // Every runner, by number, within the caller's read.
    bool ReadAllRunners(QList<RunnerRow>* out, QString* error) {
        return ReadRunners(0, out, error);
    }
    // Within the caller's read: the event's revision and name, and the
    // runners that changed after `sinceRevision` (none when the revision is
    // that one), by number.
    bool ReadRunnersSince(qint64 sinceRevision, qint64* revision, QString* eventName,
                          QList<RunnerRow>* out, QString* error);

private:
    explicit SqlEventStore(std::unique_ptr<SqlConnection> connection);

    static std::unique_ptr<SqlEventStore> Connect(const EventLocation& location, QString* error,
                                                  bool* unreachable = nullptr);
    // A read-only connection to an event file, also in a folder this user
    // cannot write to.
    static std::unique_ptr<SqlEventStore> ConnectToRead(const EventLocation& location,
                                                        QString* error);
    static QString NotAnEventFile(const QString& path, const QString& detail);
    QString NotAnEvent(const QString& detail) const;
    // The one stored version; 0 when there is no such single version.
    bool ReadSchemaVersion(int* version, QString* error);
    static bool CheckFileToOpen(const EventLocation& location, QString* error);
    static bool CheckFileToCreate(const EventLocation& location, QString* error);
    bool CheckIsEventDatabase(int* version, QString* error);
    bool CheckIsEmptyDatabase(QString* error);
    bool UseWriteAheadLog(QString* error);
    bool Migrate(int fromVersion, QString* error);
    bool Initialise(const QString& eventName, const QString& eventCode, QString* error);
    QString HoldsNoEvent() const;

    QSqlQuery* Run(const QString& sql, std::initializer_list<QVariant> values, QString* error) {
        return connection_->Run(sql, values, error);
    }

    // The newest stored name of a file (and, with ", attached" for %1, when
    // it was attached): bound to a class and a file name.
    static const QString kNewestFileName;
    bool ReadFileInPieces(const QString& className, const QString& fileName,
                          std::optional<QByteArray>* content, QString* error);

    // The stored name of a flag field list, 'A' or 'B'.
    static QString SetName(char set);
    bool NextRevision(qint64* revision, QString* error);
    bool ApplyChange(const StoreChange& change, qint64 revision, const QString& terminal,
                     const QString& time, QString* error);
    bool UpdateRunner(int runner, const QString& setClause, QList<QVariant> values, qint64 revision,
                      QString* error);
    bool TouchTeam(int team, qint64 revision, QString* error);
    bool WriteTeamFlags(int team, char set, const QList<TeamFlagValue>& values, QString* error);
    bool ImportTeam(const TeamRow& team, qint64 revision, QString* error);
    bool ImportRunner(const RunnerRow& runner, qint64 revision, QString* error);
    bool UpdateImportedTeam(const TeamRow& team, qint64 revision, QString* error);
    // Takes the runners whose leg place changes off their places first, so
    // that runners can trade places.
    bool FreeMovingPlaces(const QList<RunnerRow>& updates, QString* error);
    bool UpdateImportedRunner(const RunnerRow& runner, qint64 revision, QString* error);
    bool ImportStart(const RunnerStartRow& start, QString* error);
    bool ExpectAbsent(const QString& sql, std::initializer_list<QVariant> values,
                      const QString& refusal, QString* error);
    // Inserts one log line (its time as stored text) within the caller's
    // write transaction and gives its sequence number.
    bool InsertLogLine(const LogRow& line, const QString& time, qint64* sequence, QString* error);

    bool ReadRunners(qint64 sinceRevision, QList<RunnerRow>* out, QString* error);
    bool ReadTeams(qint64 sinceRevision, QList<TeamRow>* out, QString* error);
    bool ReadFlagFields(char set, QStringList* names, QString* error);
    bool ReadLog(qint64 afterSequence, QList<LogRow>* out, QString* error);

    std::shared_ptr<SqlConnection> connection_;
    qint64 committedRevision_ = 0;
    QList<LogRow> committedLog_; // the log lines of the last Commit
    int schemaVersion_ = 0;
};

} // namespace kavro::client
