/*
 * Reads an event back out of its SQL database: header, runners, relay teams, flag fields, records,
 * log lines and attached files, with counts and a damage check. ReadChanges is the central path:
 * it takes the marks of an earlier read, collects within one read transaction what carries a
 * higher revision or sequence number, and gives new marks for the next call. The helpers that read
 * runners, teams, flag fields and log lines open no transaction, so whoever calls them supplies
 * the snapshot. The schema version set when the event was opened decides which columns the runner
 * and team queries may name.
 */
#include "store/SqlEventStore.h"

#include "store/KeyNumbers.h"
#include "store/SqlSchema.h"

#include <QVariant>

namespace kavro::client {

namespace {

using sql::Text;

// The runners with their start times. An event of an older version is read
// as it is: what its version does not hold reads as empty.
QString RunnerSelect(int schemaVersion) {
    // Columns an older version lacks are replaced by typed constants, so the result has the same
    // 21 columns at each version and RunnerFromQuery can go by fixed positions.
    const bool roles = schemaVersion >= kNameRolesSchemaVersion;
    const bool starts = schemaVersion >= kRunnerStartsSchemaVersion;
    // %1 fills positions 16 to 19, %2 position 20 and %3 the join. The left join keeps a runner
    // who has no start row; the start time is then null. The text ends after the join because
    // ReadRunners appends its WHERE clause to it.
    return QStringLiteral(
               "SELECT r.number, r.name1, r.name2, r.club1, r.club2, r.country1, r.country2, "
               "r.age, r.sex, r.card_number, r.card_memo, r.phone, r.memo, r.team_number, r.leg, "
               "r.manual_finish_time, %1, %2 FROM runners r%3")
        .arg(roles ? QStringLiteral("r.family_name, r.given_name, r.person_id, r.entry_id")
                   : QStringLiteral("CAST('' AS TEXT), CAST('' AS TEXT), CAST('' AS TEXT), "
                                    "CAST('' AS TEXT)"),
             starts ? QStringLiteral("s.start_time") : QStringLiteral("CAST(NULL AS REAL)"),
             starts ? QStringLiteral(" LEFT JOIN runner_starts s ON s.runner = r.number")
                    : QString());
}

// Values are taken by position, so this order must match the select list in RunnerSelect. A column
// put into the middle there shifts all that follow it here.
RunnerRow RunnerFromQuery(const QSqlQuery& q) {
    RunnerRow r;
    r.number = q.value(0).toInt();
    r.name1 = q.value(1).toString();
    r.name2 = q.value(2).toString();
    r.club1 = q.value(3).toString();
    r.club2 = q.value(4).toString();
    r.country1 = q.value(5).toString();
    r.country2 = q.value(6).toString();
    r.age = q.value(7).toInt();
    r.sex = q.value(8).toInt();
    r.cardNumber = q.value(9).toInt();
    r.cardMemo = q.value(10).toString();
    r.phone = q.value(11).toString();
    r.memo = q.value(12).toString();
    // Null marks a runner without a team or leg; the row shows that as 0.
    r.teamNumber = q.value(13).isNull() ? 0 : q.value(13).toInt();
    r.leg = q.value(14).isNull() ? 0 : q.value(14).toInt();
    r.manualFinishTime = q.value(15).isNull() ? kNoFinishTime : q.value(15).toDouble();
    r.familyName = q.value(16).toString();
    r.givenName = q.value(17).toString();
    r.personId = q.value(18).toString();
    r.entryId = q.value(19).toString();
    // The same marker stands for a missing start, whether the runner has no start row or the
    // schema version has no table for starts.
    r.startTime = q.value(20).isNull() ? kNoFinishTime : q.value(20).toDouble();
    return r;
}

} // namespace

// Used when the query on the event table ran but found no row with id 1; such a query leaves no
// error text of its own.
QString SqlEventStore::HoldsNoEvent() const {
    return connection_->Kind() == SqlConnection::Backend::Sqlite
               ? QStringLiteral("The event file \"%1\" holds no event.")
                     .arg(connection_->Location().Text())
               : QStringLiteral("The database %1 holds no event.")
                     .arg(connection_->Location().Text());
}

// The connection comes in with a single owner and is then held by a shared pointer, so that
// SharedConnection can give a card store a part in it.
SqlEventStore::SqlEventStore(std::unique_ptr<SqlConnection> connection)
    : connection_(std::move(connection)) {}

SqlEventStore::~SqlEventStore() = default;

bool SqlEventStore::OthersCommitted(bool* committed, QString* error) {
    return connection_->OthersCommitted(committed, error);
}

// ---- reading -------------------------------------------------------------

bool SqlEventStore::ReadHeader(EventHeader* header, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT name, code FROM event WHERE id = 1"), {}, error);
    if (!q)
        return false;
    if (!q->next()) {
        *error = HoldsNoEvent();
        q->finish();
        return false;
    }
    header->name = q->value(0).toString();
    header->code = q->value(1).toString();
    q->finish();
    // The version sits in a table of its own, so it takes a second statement, run after the first
    // one is finished.
    qint64 version = 0;
    if (!connection_->Scalar(QStringLiteral("SELECT max(version) FROM schema_version"), {},
                             &version, error))
        return false;
    header->schemaVersion = static_cast<int>(version);
    return true;
}

// Revision, rows and log are read in one transaction, so the new marks fit the rows given with
// them. With a mark of 7 and the event at revision 9, rows of revision 8 and 9 come back and the
// mark becomes 9; the next call asks for rows above 9 and finds none until something is committed.
bool SqlEventStore::ReadChanges(const StoreMarks& since, ChangeSet* out, QString* error) {
    *out = ChangeSet();
    // Without a transaction there is nothing to finish, so this returns directly. From here on a
    // failure only clears ok, so that Finish is reached on each path.
    if (!connection_->BeginRead(error))
        return false;
    bool ok = true;
    EventHeader header;
    qint64 revision = 0, flagsRevision = 0, filesRevision = 0;
    // The name and code come with the revisions; a change set does not carry
    // the schema version.
    if (QSqlQuery* q = Run(QStringLiteral("SELECT revision, flags_revision, files_revision, "
                                          "name, code FROM event WHERE id = 1"),
                           {}, error);
        q && q->next()) {
        revision = q->value(0).toLongLong();
        flagsRevision = q->value(1).toLongLong();
        filesRevision = q->value(2).toLongLong();
        header.name = q->value(3).toString();
        header.code = q->value(4).toString();
        q->finish();
    } else {
        // A null query has already left its reason in error; only the missing row still needs a
        // message.
        if (q)
            *error = HoldsNoEvent();
        ok = false;
    }
    // After the first failure the remaining reads are skipped, which keeps that failure's message
    // in error.
    ok = ok && ReadRunners(since.revision, &out->runners, error);
    ok = ok && ReadTeams(since.revision, &out->teams, error);
    // One revision covers both flag field lists, so they are read again together and whole. When
    // it has not passed the mark, both stay as the fresh ChangeSet has them.
    if (ok && flagsRevision > since.revision) {
        QStringList a, b;
        ok = ReadFlagFields('A', &a, error) && ReadFlagFields('B', &b, error);
        out->flagFieldsA = a;
        out->flagFieldsB = b;
    }
    // The empty class name asks for records of all classes. Records and log lines are followed by
    // their own sequence numbers, not by the event's revision.
    ok = ok && ReadRecords(since.recordSeq, QString(), &out->records, error);
    ok = ok && ReadLog(since.logSeq, &out->logLines, error);
    if (!connection_->Finish(ok, error))
        return false;
    out->header = header;
    // Files are only reported as changed or not; neither their names nor their content are part of
    // the change set.
    out->filesChanged = filesRevision > since.filesRevision;
    // Taking the larger value keeps a mark from moving backwards: a caller at 9 stays at 9 even if
    // the event shows 8.
    out->marks.revision = std::max(revision, since.revision);
    out->marks.filesRevision = std::max(filesRevision, since.filesRevision);
    // Rows come ordered by sequence, so the last one holds the highest number. With no new rows
    // the old mark stays.
    out->marks.recordSeq = out->records.isEmpty() ? since.recordSeq : out->records.last().sequence;
    out->marks.logSeq = out->logLines.isEmpty() ? since.logSeq : out->logLines.last().sequence;
    return true;
}

// Header and marks are left at their defaults here, so the result serves to show rows and not to
// move a reader's position on. The log lines come from memory and are there even if no row is
// read.
bool SqlEventStore::ReadCommitted(ChangeSet* out, QString* error) {
    *out = ChangeSet();
    out->logLines = committedLog_;
    // Revision 0 means there are no changed rows to look for, so no transaction is opened.
    if (committedRevision_ == 0)
        return true;
    // Every row a commit changes carries the commit's revision.
    const qint64 since = committedRevision_ - 1;
    // With a committed revision of 12, rows above 11 are read. That takes in revision 12 and also
    // whatever other clients have committed since, in its present state.
    qint64 flagsRevision = 0;
    bool ok = connection_->BeginRead(error) &&
              connection_->Scalar(QStringLiteral("SELECT flags_revision FROM event WHERE id = 1"),
                                  {}, &flagsRevision, error) &&
              ReadRunners(since, &out->runners, error) && ReadTeams(since, &out->teams, error);
    if (ok && flagsRevision > since) {
        QStringList a, b;
        ok = ReadFlagFields('A', &a, error) && ReadFlagFields('B', &b, error);
        out->flagFieldsA = a;
        out->flagFieldsB = b;
    }
    return connection_->Finish(ok, error);
}

// The two statements run without a transaction of their own. They describe the same state only
// while the caller holds a read open around this call; otherwise a commit between them could add
// runners newer than the revision given back.
bool SqlEventStore::ReadRunnersSince(qint64 sinceRevision, qint64* revision, QString* eventName,
                                     QList<RunnerRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT revision, name FROM event WHERE id = 1"), {}, error);
    if (!q)
        return false;
    if (!q->next()) {
        *error = HoldsNoEvent();
        return false;
    }
    *revision = q->value(0).toLongLong();
    *eventName = q->value(1).toString();
    q->finish();
    // At an equal or lower revision the runner query is skipped and the call succeeds with the
    // list untouched: since 5 with the event at 5 gives no runners.
    return *revision <= sinceRevision || ReadRunners(sinceRevision, out, error);
}

// Rows are appended to the list, which is not cleared first. ReadAllRunners passes 0 to get the
// runners from revision 1 upwards.
bool SqlEventStore::ReadRunners(qint64 sinceRevision, QList<RunnerRow>* out, QString* error) {
    QSqlQuery* q = Run(RunnerSelect(schemaVersion_) +
                           QStringLiteral(" WHERE r.revision > ? ORDER BY r.number"),
                       {sinceRevision}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(RunnerFromQuery(*q));
    q->finish();
    return true;
}

// Works in two passes: first the changed teams, then the flags of those teams, matched by team
// number. Flags are chosen by the revision of their team, so a changed flag shows up here only if
// its team's revision was raised with it.
bool SqlEventStore::ReadTeams(qint64 sinceRevision, QList<TeamRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT number, name, legs, %1 FROM relay_teams "
                                      "WHERE revision > ? ORDER BY number")
                           .arg(schemaVersion_ >= kNameRolesSchemaVersion
                                    ? QStringLiteral("entry_id")
                                    : QStringLiteral("CAST('' AS TEXT)")),
                       {sinceRevision}, error);
    if (!q)
        return false;
    // Holds each team's position in the list rather than a pointer to it, because appending
    // further teams may move the rows in memory.
    QHash<int, qsizetype> index;
    while (q->next()) {
        TeamRow team;
        team.number = q->value(0).toInt();
        team.name = q->value(1).toString();
        team.legs = q->value(2).toInt();
        team.entryId = q->value(3).toString();
        index.insert(team.number, out->size());
        out->append(team);
    }
    q->finish();
    // Without a changed team the second query could match nothing, so it is not sent.
    if (out->isEmpty())
        return true;
    q = Run(
        QStringLiteral("SELECT f.team_number, f.field_set, f.field_name, f.value "
                       "FROM team_flags f JOIN relay_teams t ON t.number = f.team_number "
                       "WHERE t.revision > ? ORDER BY f.team_number, f.field_set, f.field_name"),
        {sinceRevision}, error);
    if (!q)
        return false;
    while (q->next()) {
        // A flag row finds its team through the index; one whose team was not read above is passed
        // over.
        const auto it = index.constFind(q->value(0).toInt());
        if (it == index.constEnd())
            continue;
        TeamRow& team = (*out)[*it];
        // The value is stored as a number, and anything but 0 counts as set. A set name other than
        // B puts the flag into the A list.
        const TeamFlagValue flag{q->value(2).toString(), q->value(3).toInt() != 0};
        (q->value(1).toString() == QStringLiteral("B") ? team.flagsB : team.flagsA).append(flag);
    }
    q->finish();
    return true;
}

// The names come in the order of their stored position, not by alphabet, and are appended to the
// list given.
bool SqlEventStore::ReadFlagFields(char set, QStringList* names, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT name FROM flag_fields WHERE field_set = ? "
                                      "ORDER BY position"),
                       {SetName(set)}, error);
    if (!q)
        return false;
    while (q->next())
        names->append(q->value(0).toString());
    q->finish();
    return true;
}

// Reads all that remains after the sequence number into one list; ReadRecordPage with a limit is
// the way to read it in portions.
bool SqlEventStore::ReadRecords(qint64 afterSequence, const QString& className,
                                QList<ExtraRecordRow>* out, QString* error) {
    return ReadRecordPage(afterSequence, className, -1, out, error);
}

// -1 for no limit.
bool SqlEventStore::ReadRecordPage(qint64 afterSequence, const QString& className, int limit,
                                   QList<ExtraRecordRow>* out, QString* error) {
    const QString columns = QStringLiteral("SELECT seq, class, command, data, terminal, time "
                                           "FROM extra_records WHERE seq > ?");
    // The ending is kept apart because the class condition, when there is one, has to stand before
    // ORDER BY.
    const QString page =
        limit >= 0 ? QStringLiteral(" ORDER BY seq LIMIT ?") : QStringLiteral(" ORDER BY seq");
    // Values must be added in the order of their placeholders: sequence, then class, then limit.
    // After 40 with a class and a limit of 100, three values are bound; without class and limit
    // only the 40.
    QList<QVariant> values{afterSequence};
    QString sql = columns;
    if (!className.isEmpty()) {
        sql += QStringLiteral(" AND class = ?");
        values.append(className);
    }
    // A limit of 0 is a real limit and gives no rows; only a negative one reads to the end.
    if (limit >= 0)
        values.append(limit);
    QSqlQuery* q = connection_->Run(sql + page, values, error);
    if (!q)
        return false;
    // Records in a row mostly share their class, command, terminal and time
    // (a command file is one commit): those texts are kept once.
    ExtraRecordRow previous;
    // Relies on QString sharing its data between copies: an equal value is dropped and a copy of
    // the last one returned, which only adds a reference. Just the row before is compared, so the
    // texts A, A, B, A are kept as three buffers, not two.
    const auto shared = [](QString value, QString& last) {
        if (value == last)
            return last;
        last = value;
        return value;
    };
    while (q->next()) {
        out->append(ExtraRecordRow{
            q->value(0).toLongLong(), shared(q->value(1).toString(), previous.className),
            shared(q->value(2).toString(), previous.command), q->value(3).toString(),
            shared(q->value(4).toString(), previous.terminal),
            shared(q->value(5).toString(), previous.time)});
    }
    q->finish();
    return true;
}

bool SqlEventStore::ReadLog(qint64 afterSequence, QList<LogRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT seq, terminal, time, kind, code, text "
                                      "FROM operation_log WHERE seq > ? ORDER BY seq"),
                       {afterSequence}, error);
    if (!q)
        return false;
    while (q->next()) {
        // The time is parsed from ISO text with milliseconds. Text that does not parse gives an
        // invalid QDateTime, and the read still succeeds.
        out->append(LogRow{q->value(0).toLongLong(), q->value(1).toString(),
                           QDateTime::fromString(q->value(2).toString(), Qt::ISODateWithMs),
                           q->value(3).toInt(), q->value(4).toString(), q->value(5).toString()});
    }
    q->finish();
    return true;
}

// File names compare without regard to ASCII letter case, as on the
// workstations the files come from; of several such names the newest file
// counts. The newest is chosen from the index of the names, without any
// file's content.
const QString SqlEventStore::kNewestFileName =
    QStringLiteral("SELECT file_name%1 FROM extra_files WHERE class = ? AND "
                   "lower(file_name) = lower(?) ORDER BY attached DESC, file_name DESC LIMIT 1");

// A file that is not there is no error: the call returns true and the content stays unset. Callers
// therefore have to look at both the result and the content.
bool SqlEventStore::ReadFile(const QString& className, const QString& fileName,
                             std::optional<QByteArray>* content, QString* error) {
    content->reset();
    if (connection_->Kind() == SqlConnection::Backend::Postgres)
        return ReadFileInPieces(className, fileName, content, error);
    // The inner query picks the stored name and the outer one fetches the content under it. If
    // List.TXT and list.txt are both stored, a request for LIST.txt matches both, and the one
    // attached later is read.
    const QString sql = QStringLiteral("SELECT content FROM extra_files WHERE class = ? AND "
                                       "file_name = (%1)")
                            .arg(kNewestFileName.arg(QString()));
    // The class is bound twice, first for the outer query and then for the inner one, before the
    // file name.
    QSqlQuery* q = Run(sql, {Text(className), Text(className), Text(fileName)}, error);
    if (!q)
        return false;
    if (q->next())
        *content = q->value(0).toByteArray();
    // The file goes with its last reader, not with the statement.
    connection_->Release(sql);
    return true;
}

// A server sends a value as one message, in hex (twice its size), and the
// connection keeps a buffer as large as the largest message for as long as
// it lasts. A file read whole would keep twice its size for good; read in
// pieces of 256 KiB, in one snapshot, it keeps half a mebibyte.
bool SqlEventStore::ReadFileInPieces(const QString& className, const QString& fileName,
                                     std::optional<QByteArray>* content, QString* error) {
    constexpr qint64 kPiece = 1 << 18;
    bool ok = connection_->BeginRead(error);
    QString storedName;
    // Stays -1 when no such file is stored, which keeps that case apart from a stored file of 0
    // bytes.
    qint64 size = -1;
    if (ok) {
        // Fetches the length and the exact stored name, so that the pieces below are asked for by
        // that name and the newest file need not be chosen again for each.
        QSqlQuery* q = Run(QStringLiteral("SELECT file_name, length(content) FROM extra_files "
                                          "WHERE class = ? AND file_name = (%1)")
                               .arg(kNewestFileName.arg(QString())),
                           {Text(className), Text(className), Text(fileName)}, error);
        ok = q != nullptr;
        if (ok && q->next()) {
            storedName = q->value(0).toString();
            size = q->value(1).toLongLong();
        }
    }
    QByteArray bytes;
    if (ok && size >= 0)
        bytes.reserve(size);
    // SQL counts bytes from 1, hence from + 1. A file of 600000 bytes takes three rounds, starting
    // at bytes 1, 262145 and 524289; the last asks for a full piece and gets the 75712 bytes that
    // are left.
    for (qint64 from = 0; ok && from < size; from += kPiece) {
        QSqlQuery* q = Run(QStringLiteral("SELECT substr(content, ?, ?) FROM extra_files "
                                          "WHERE class = ? AND file_name = ?"),
                           {from + 1, kPiece, Text(className), Text(storedName)}, error);
        ok = q != nullptr && q->next();
        if (ok)
            bytes.append(q->value(0).toByteArray());
    }
    // The content is handed over only once the transaction has ended well, so a failure part of
    // the way leaves it unset instead of cut short.
    if (!connection_->Finish(ok, error))
        return false;
    if (size >= 0)
        *content = sql::Bytes(bytes);
    return true;
}

// Returns false only when the statement fails. A schema without stored keys, a file without keys
// and numbers that cannot be unpacked all give true with the keys unset.
bool SqlEventStore::ReadFileKeys(const QString& className, const QString& fileName,
                                 std::optional<FileKeys>* keys, QString* error) {
    keys->reset();
    // The file_keys table comes with a later schema version; on an older event the query would
    // fail instead of finding nothing.
    if (schemaVersion_ < kFileKeysSchemaVersion)
        return true;
    // The keys count only for the file as it was attached with them.
    QSqlQuery* q = Run(QStringLiteral("SELECT basis, numbers FROM file_keys WHERE class = ? AND "
                                      "(file_name, attached) = (%1)")
                           .arg(kNewestFileName.arg(QStringLiteral(", attached"))),
                       {Text(className), Text(className), Text(fileName)}, error);
    if (!q)
        return false;
    // Name and attach time are compared as a pair. If the file was attached again later and the
    // keys still carry the earlier time, no row matches and the old keys are not used.
    if (q->next()) {
        std::optional<QList<int>> numbers = UnpackKeyNumbers(q->value(1).toByteArray());
        if (numbers)
            *keys = FileKeys{q->value(0).toString(), std::move(*numbers)};
    }
    q->finish();
    return true;
}

// Damage is a finding, not a failure: it goes into problem and the call returns true. False means
// that the check itself could not be carried out.
bool SqlEventStore::CheckWhole(QString* problem, QString* error) {
    problem->clear();
    const QString where = connection_->Location().Text();
    if (connection_->Kind() == SqlConnection::Backend::Sqlite) {
        // If SQLite cannot even run the check, that counts as a finding, so its message moves to
        // problem.
        QSqlQuery* q = Run(QStringLiteral("PRAGMA quick_check"), {}, error);
        if (!q) {
            *problem = *error;
            return true;
        }
        QStringList found;
        // quick_check gives the single row "ok" for a sound file and otherwise one row for each
        // fault. Three are kept, to hold the message short.
        while (q->next()) {
            const QString line = q->value(0).toString();
            if (line != QLatin1String("ok") && found.size() < 3)
                found.append(line);
        }
        q->finish();
        if (!found.isEmpty())
            *problem =
                QStringLiteral("the event file %1 is damaged: %2").arg(where, found.join(u' '));
        return true;
    }
    // For a server, each table is counted in turn, and the first one that cannot be counted is
    // named.
    QStringList tables;
    if (!connection_->TableNames(&tables, error))
        return false;
    if (!connection_->BeginRead(error))
        return false;
    for (const QString& table : tables) {
        qint64 rows = 0;
        QString detail;
        // A table name cannot be bound as a value, so it is written into the statement as a quoted
        // identifier with its inner quotes doubled: a"b becomes "a""b".
        QString quoted = table;
        quoted.replace(u'"', QStringLiteral("\"\""));
        if (!connection_->Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(quoted), {},
                                 &rows, &detail)) {
            *problem =
                QStringLiteral("the table %1 of %2 cannot be read: %3").arg(table, where, detail);
            break;
        }
    }
    // The read changed nothing, and after a failed statement PostgreSQL accepts no others until
    // the transaction is rolled back, so it ends as failed in either case. The message of that
    // goes to a separate string and leaves error alone.
    QString ignored;
    connection_->Finish(false, &ignored);
    return true;
}

bool SqlEventStore::ReadCounts(StoreCounts* counts, QString* error) {
    *counts = StoreCounts();
    bool ok = connection_->BeginRead(error);
    // After the first failure each further call returns 0 without running its statement, so error
    // keeps the first message.
    auto count = [&](const QString& sql) -> qint64 {
        qint64 value = 0;
        ok = ok && connection_->Scalar(sql, {}, &value, error);
        return value;
    };
    counts->runners = static_cast<int>(count(QStringLiteral("SELECT count(*) FROM runners")));
    counts->relayRunners = static_cast<int>(
        count(QStringLiteral("SELECT count(*) FROM runners WHERE team_number IS NOT NULL")));
    counts->teams = static_cast<int>(count(QStringLiteral("SELECT count(*) FROM relay_teams")));
    // Free places are the legs of all teams less the runners who have a team: three teams of 4
    // legs with 10 such runners leave 2. The sum over an empty table is null, which coalesce turns
    // into 0.
    counts->emptyPlaces =
        static_cast<int>(count(QStringLiteral("SELECT coalesce(sum(legs), 0) FROM relay_teams")) -
                         counts->relayRunners);
    counts->records = count(QStringLiteral("SELECT count(*) FROM extra_records"));
    counts->logLines = count(QStringLiteral("SELECT count(*) FROM operation_log"));
    // Only the length of each file is asked for, so no content travels to the client.
    if (ok) {
        if (QSqlQuery* q = Run(QStringLiteral("SELECT class, file_name, length(content) "
                                              "FROM extra_files ORDER BY class, file_name"),
                               {}, error)) {
            while (q->next())
                counts->files.append(StoredFile{q->value(0).toString(), q->value(1).toString(),
                                                q->value(2).toLongLong()});
            q->finish();
        } else {
            ok = false;
        }
    }
    // The counts hold together because they come from one read. When this returns false, some of
    // them may be filled and the rest 0.
    return connection_->Finish(ok, error);
}

// Looks up one number at a time. A number that is not stored is no failure; it is simply lacking
// in the results, which are added to and not cleared.
bool SqlEventStore::FindTeamsAndRunners(const QSet<int>& teams, const QSet<int>& runners,
                                        QHash<int, int>* teamLegs, QSet<int>* runnersFound,
                                        QString* error) {
    bool ok = connection_->BeginRead(error);
    for (auto it = teams.begin(); ok && it != teams.end(); ++it) {
        QSqlQuery* q =
            Run(QStringLiteral("SELECT legs FROM relay_teams WHERE number = ?"), {*it}, error);
        ok = q != nullptr;
        if (ok && q->next())
            teamLegs->insert(*it, q->value(0).toInt());
        // Each round runs the same statement text again, so the result is finished before the next
        // number is bound.
        if (q)
            q->finish();
    }
    for (auto it = runners.begin(); ok && it != runners.end(); ++it) {
        QSqlQuery* q =
            Run(QStringLiteral("SELECT number FROM runners WHERE number = ?"), {*it}, error);
        ok = q != nullptr;
        if (ok && q->next())
            runnersFound->insert(*it);
        if (q)
            q->finish();
    }
    return connection_->Finish(ok, error);
}

} // namespace kavro::client
