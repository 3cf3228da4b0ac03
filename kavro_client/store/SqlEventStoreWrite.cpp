// The writing half of the event store: commits, log lines, imports and
// attached files, each in one write transaction.

#include "store/SqlEventStore.h"

#include "store/CardStore.h"
#include "store/KeyNumbers.h"

#include <QSqlQuery>

namespace kavro::client {

namespace {

using sql::Text;

// Inherits the call operator of every lambda it is built from, so std::visit picks the one whose
// parameter fits the change at hand. A change type that no lambda accepts is a compile error, not
// a case skipped at run time.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Lets Overloaded{...} deduce its base types from the lambdas, whose types cannot be written out.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// ---- writing -------------------------------------------------------------

QString SqlEventStore::SetName(char set) {
    // Everything but 'B' becomes "A", so the result always passes the CHECK on field_set.
    return set == 'B' ? QStringLiteral("B") : QStringLiteral("A");
}

// Must run inside a write transaction, as the read and the update are two statements. With the
// event at revision 7 it hands out 8 and stores 8, and the caller stamps the rows it changes with
// that number. The && matters: *revision is bound only after Scalar has filled it.
bool SqlEventStore::NextRevision(qint64* revision, QString* error) {
    return connection_->Scalar(QStringLiteral("SELECT revision + 1 FROM event WHERE id = 1"), {},
                               revision, error) &&
           Run(QStringLiteral("UPDATE event SET revision = ? WHERE id = 1"), {*revision}, error) !=
               nullptr;
}

bool SqlEventStore::Commit(const QList<StoreChange>& changes, const QString& terminal,
                           const QDateTime& timeUtc, QString* error) {
    // An empty list opens no transaction and uses up no revision. committedLog_ and
    // committedRevision_ then still describe the commit before.
    if (changes.isEmpty())
        return true;
    return CommitEach(
        [&changes](const ChangeSink& apply, QString* applyError) {
            // Stops at the first change that fails. Its error text reaches the caller, because
            // CommitEach passes its own error pointer down as applyError.
            for (const StoreChange& change : changes)
                if (!apply(change, applyError))
                    return false;
            return true;
        },
        terminal, timeUtc, error);
}

// The producer is handed a sink and calls it once per change, so changes can be written as they
// are made instead of being gathered first. All of them share one revision, terminal and time.
// Unlike Commit with an empty list, a producer that hands over nothing still raises the revision.
bool SqlEventStore::CommitEach(const ChangeProducer& produce, const QString& terminal,
                               const QDateTime& timeUtc, QString* error) {
    // ApplyChange appends to this list while the producer runs, so lines of an earlier commit must
    // be gone first.
    committedLog_.clear();
    qint64 revision = 0;
    bool ok = connection_->BeginWrite(error) && NextRevision(&revision, error);
    const QString time = sql::TimeText(timeUtc);
    if (ok)
        ok = produce(
            [&](const StoreChange& change, QString* applyError) {
                return ApplyChange(change, revision, terminal, time, applyError);
            },
            error);
    // Finish is called on failure too, and takes ok to know how the transaction went. Log lines
    // collected so far are dropped if it fails, since their sequence numbers would belong to rows
    // that were not committed.
    if (!connection_->Finish(ok, error)) {
        committedLog_.clear();
        return false;
    }
    // Set only after a successful Finish, so a failed commit leaves the last committed revision in
    // place.
    committedRevision_ = revision;
    for (LogRow& line : committedLog_)
        line.time = timeUtc;
    return true;
}

// setClause is pasted into the SQL text, so it must be fixed text from the code, and data belongs
// in values, one for each ? in the same order. Runner columns changed through here get the new
// revision in the same statement, so no caller can forget it.
bool SqlEventStore::UpdateRunner(int runner, const QString& setClause, QList<QVariant> values,
                                 qint64 revision, QString* error) {
    // These two fill the placeholders that follow the clause. For a memo change of runner 120 at
    // revision 8 the values become memo, 8, 120.
    values << revision << runner;
    QSqlQuery* query = connection_->Run(
        QStringLiteral("UPDATE runners SET %1, revision = ? WHERE number = ?").arg(setClause),
        values, error);
    if (!query)
        return false;
    // An UPDATE counts the rows it matches even when the values stay the same, so zero can only
    // mean that the number does not exist.
    if (query->numRowsAffected() == 0) {
        *error = QStringLiteral("Runner %1 is not in the event.").arg(runner);
        return false;
    }
    return true;
}

// Stamps the team's row and also serves as the check that the team exists. Callers run it first,
// so their later statements need no check of their own. Flag changes need it as well, since
// team_flags has no revision column.
bool SqlEventStore::TouchTeam(int team, qint64 revision, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("UPDATE relay_teams SET revision = ? WHERE number = ?"),
                       {revision, team}, error);
    if (!q)
        return false;
    if (q->numRowsAffected() == 0) {
        *error = QStringLiteral("Relay team %1 is not in the event.").arg(team);
        return false;
    }
    return true;
}

// Inserts or overwrites the flags listed; other flags of the team keep their values. If a field is
// listed twice, the later value wins. The team's row must exist already, because team_flags refers
// to it, and stamping its revision is left to the caller.
bool SqlEventStore::WriteTeamFlags(int team, char set, const QList<TeamFlagValue>& values,
                                   QString* error) {
    for (const TeamFlagValue& flag : values) {
        if (!Run(QStringLiteral(
                     "INSERT INTO team_flags (team_number, field_set, field_name, value) "
                     "VALUES (?, ?, ?, ?) ON CONFLICT (team_number, field_set, field_name) "
                     "DO UPDATE SET value = excluded.value"),
                 {team, SetName(set), Text(flag.fieldName), flag.value ? 1 : 0}, error))
            return false;
    }
    return true;
}

// Runs one change inside the transaction that CommitEach opened. A false return makes the whole
// commit fail, so a branch may stop halfway through its statements.
bool SqlEventStore::ApplyChange(const StoreChange& change, qint64 revision, const QString& terminal,
                                const QString& time, QString* error) {
    return std::visit(
        Overloaded{
            [&](const change::RunnerPersonal& c) {
                return UpdateRunner(c.runner,
                                    QStringLiteral("name1 = ?, name2 = ?, club1 = ?, club2 = ?, "
                                                   "country1 = ?, country2 = ?, age = ?, sex = ?"),
                                    {Text(c.name1), Text(c.name2), Text(c.club1), Text(c.club2),
                                     Text(c.country1), Text(c.country2), c.age, c.sex},
                                    revision, error);
            },
            [&](const change::RunnerCard& c) {
                return UpdateRunner(c.runner, QStringLiteral("card_number = ?, card_memo = ?"),
                                    {c.cardNumber, Text(c.cardMemo)}, revision, error);
            },
            [&](const change::RunnerPhone& c) {
                return UpdateRunner(c.runner, QStringLiteral("phone = ?"), {Text(c.phone)},
                                    revision, error);
            },
            [&](const change::RunnerMemo& c) {
                return UpdateRunner(c.runner, QStringLiteral("memo = ?"), {Text(c.memo)}, revision,
                                    error);
            },
            [&](const change::FlagFields& c) {
                // The new list replaces the whole set. Old rows go first, as the new ones reuse
                // their positions and (field_set, position) is the primary key. Values in
                // team_flags are keyed by field name and are not touched here.
                if (!Run(QStringLiteral("DELETE FROM flag_fields WHERE field_set = ?"),
                         {SetName(c.set)}, error))
                    return false;
                for (int i = 0; i < c.names.size(); ++i) {
                    // Positions count from 1, so the first name, at index 0, is stored at position
                    // 1.
                    if (!Run(QStringLiteral("INSERT INTO flag_fields (field_set, position, name) "
                                            "VALUES (?, ?, ?)"),
                             {SetName(c.set), i + 1, Text(c.names[i])}, error))
                        return false;
                }
                // The flag_fields rows carry no revision, and a deleted row could not show one, so
                // the event row records when the lists last changed.
                return Run(QStringLiteral("UPDATE event SET flags_revision = ? WHERE id = 1"),
                           {revision}, error) != nullptr;
            },
            [&](const change::TeamFlags& c) {
                return TouchTeam(c.team, revision, error) &&
                       WriteTeamFlags(c.team, 'A', c.valuesA, error) &&
                       WriteTeamFlags(c.team, 'B', c.valuesB, error);
            },
            [&](const change::TeamName& c) {
                return TouchTeam(c.team, revision, error) &&
                       Run(QStringLiteral("UPDATE relay_teams SET name = ? WHERE number = ?"),
                           {Text(c.name), c.team}, error) != nullptr;
            },
            [&](const change::ExtraCommand& c) {
                // Records are only ever added here, so repeating a command gives a second row with
                // its own sequence number.
                return Run(QStringLiteral("INSERT INTO extra_records "
                                          "(class, command, data, terminal, time) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {Text(c.className), Text(c.command), Text(c.data), Text(terminal), time},
                           error) != nullptr;
            },
            [&](const change::LogLine& c) {
                // The time is set from the commit's once it has committed.
                LogRow row{0, terminal, QDateTime(), c.kind, c.code, c.text};
                // The insert comes before the append below, so that the collected row already
                // holds the sequence number the database gave it.
                if (!InsertLogLine(row, time, &row.sequence, error))
                    return false;
                committedLog_.append(row);
                return true;
            },
        },
        change);
}

// RETURNING hands back the new sequence number from the insert itself, so no second query is
// needed to find the row. The time stored is the time argument; line.time is not read, and
// ApplyChange passes a row where it is still unset.
bool SqlEventStore::InsertLogLine(const LogRow& line, const QString& time, qint64* sequence,
                                  QString* error) {
    QSqlQuery* q =
        Run(QStringLiteral("INSERT INTO operation_log (terminal, time, kind, code, "
                           "text) VALUES (?, ?, ?, ?, ?) RETURNING seq"),
            {Text(line.terminal), time, line.kind, Text(line.code), Text(line.text)}, error);
    if (!q)
        return false;
    if (!q->next()) {
        q->finish();
        *error = QStringLiteral("the operation log line was not stored");
        return false;
    }
    *sequence = q->value(0).toLongLong();
    // The query still stands on its result row, and finish() closes it so that it is not left
    // active when the transaction ends. The value has to be read before this.
    q->finish();
    return true;
}

// Writes log lines in a transaction of their own, without raising the event revision or touching
// committedLog_. Each line keeps its own terminal and time, where a commit gives all its lines the
// same ones.
bool SqlEventStore::AppendLog(const QList<LogRow>& lines, QList<LogRow>* stored, QString* error) {
    if (lines.isEmpty())
        return true;
    QList<LogRow> inserted;
    bool ok = connection_->BeginWrite(error);
    for (const LogRow& line : lines) {
        if (!ok)
            break;
        // This copy hides the output parameter of the same name until the end of the loop body.
        LogRow stored = line;
        ok = InsertLogLine(line, sql::TimeText(line.time), &stored.sequence, error);
        if (ok)
            inserted.append(stored);
    }
    if (!connection_->Finish(ok, error))
        return false;
    // Filled only once the transaction has succeeded, so the caller's list is unchanged on
    // failure. Callers that do not need the sequence numbers may pass null.
    if (stored)
        *stored = inserted;
    return true;
}

// The query must return a count. Asking before the insert gives the operator a message that names
// the runner, team or leg, instead of the database's constraint error. A failed query also returns
// false, with its own error text.
bool SqlEventStore::ExpectAbsent(const QString& sql, std::initializer_list<QVariant> values,
                                 const QString& refusal, QString* error) {
    qint64 count = 0;
    if (!connection_->Scalar(sql, values, &count, error))
        return false;
    if (count > 0) {
        *error = refusal;
        return false;
    }
    return true;
}

// The team row goes in before its flags, which refer to it. It is inserted with the revision, so
// TouchTeam is not needed.
bool SqlEventStore::ImportTeam(const TeamRow& team, qint64 revision, QString* error) {
    return ExpectAbsent(
               QStringLiteral("SELECT count(*) FROM relay_teams WHERE number = ?"), {team.number},
               QStringLiteral("Relay team %1 is already in the event.").arg(team.number), error) &&
           Run(QStringLiteral("INSERT INTO relay_teams (number, name, legs, entry_id, revision) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {team.number, Text(team.name), team.legs, Text(team.entryId), revision},
               error) != nullptr &&
           WriteTeamFlags(team.number, 'A', team.flagsA, error) &&
           WriteTeamFlags(team.number, 'B', team.flagsB, error);
}

bool SqlEventStore::ImportRunner(const RunnerRow& r, qint64 revision, QString* error) {
    if (!ExpectAbsent(QStringLiteral("SELECT count(*) FROM runners WHERE number = ?"), {r.number},
                      QStringLiteral("Runner %1 is already in the event.").arg(r.number), error))
        return false;
    // A team number of 0 or less means no team, and then there is no place to be taken.
    if (r.teamNumber > 0 &&
        !ExpectAbsent(
            QStringLiteral("SELECT count(*) FROM runners WHERE team_number = ? AND leg = ?"),
            {r.teamNumber, r.leg},
            QStringLiteral("Leg %1 of relay team %2 already has a runner.")
                .arg(r.leg)
                .arg(r.teamNumber),
            error))
        return false;
    // Team and leg must be NULL together, as the table's CHECK demands, so the leg of a runner
    // without a team is dropped: team 0, leg 1 is stored as NULL, NULL. A stored 0 would refer to
    // a team that cannot exist. Many such runners can coexist, because NULLs do not clash under
    // UNIQUE (team_number, leg).
    const QVariant team = r.teamNumber > 0 ? QVariant(r.teamNumber) : sql::NullInt();
    const QVariant leg = r.teamNumber > 0 ? QVariant(r.leg) : sql::NullInt();
    const QVariant finish =
        r.manualFinishTime == kNoFinishTime ? sql::NullDouble() : QVariant(r.manualFinishTime);
    // Values are bound by position, so a new column must be added at the same place in the column
    // list and in the values, with one more placeholder.
    return Run(QStringLiteral("INSERT INTO runners (number, name1, name2, club1, club2, "
                              "country1, country2, age, sex, card_number, card_memo, phone, "
                              "memo, team_number, leg, manual_finish_time, family_name, "
                              "given_name, person_id, entry_id, revision) VALUES "
                              "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.number,
                Text(r.name1),
                Text(r.name2),
                Text(r.club1),
                Text(r.club2),
                Text(r.country1),
                Text(r.country2),
                r.age,
                r.sex,
                r.cardNumber,
                Text(r.cardMemo),
                Text(r.phone),
                Text(r.memo),
                team,
                leg,
                finish,
                Text(r.familyName),
                Text(r.givenName),
                Text(r.personId),
                Text(r.entryId),
                revision},
               error) != nullptr;
}

// The number of legs can grow but not shrink: with 4 stored, a list saying 3 leaves 4 and one
// saying 5 makes it 5. That is why team.legs is bound twice. The team's flags are left as they
// are.
bool SqlEventStore::UpdateImportedTeam(const TeamRow& team, qint64 revision, QString* error) {
    return TouchTeam(team.number, revision, error) &&
           Run(QStringLiteral("UPDATE relay_teams SET name = ?, entry_id = ?, "
                              "legs = CASE WHEN legs < ? THEN ? ELSE legs END WHERE number = ?"),
               {Text(team.name), Text(team.entryId), team.legs, team.legs, team.number},
               error) != nullptr;
}

// Clears the places of runners who are about to move, before anyone is given a new one. If runners
// 11 and 12 swap legs 1 and 2 of a team, moving 11 first would break UNIQUE (team_number, leg)
// while 12 still holds leg 2. With both cleared, either order works.
bool SqlEventStore::FreeMovingPlaces(const QList<RunnerRow>& updates, QString* error) {
    for (const RunnerRow& r : updates) {
        // Runners who keep their place do not match. Nor does an unknown number, which is no error
        // here, as UpdateRunner refuses it later. The revision is not set because
        // UpdateImportedRunner stamps the same rows in the same transaction.
        if (!Run(QStringLiteral("UPDATE runners SET team_number = NULL, leg = NULL "
                                "WHERE number = ? AND (team_number IS NULL OR team_number <> ? "
                                "OR leg <> ?)"),
                 {r.number, r.teamNumber, r.leg}, error))
            return false;
    }
    return true;
}

// manual_finish_time is deliberately absent from the clause, so a time already stored for the
// runner survives the import.
bool SqlEventStore::UpdateImportedRunner(const RunnerRow& r, qint64 revision, QString* error) {
    const QVariant team = r.teamNumber > 0 ? QVariant(r.teamNumber) : sql::NullInt();
    const QVariant leg = r.teamNumber > 0 ? QVariant(r.leg) : sql::NullInt();
    return UpdateRunner(r.number,
                        QStringLiteral("name1 = ?, name2 = ?, club1 = ?, club2 = ?, country1 = ?, "
                                       "country2 = ?, age = ?, sex = ?, card_number = ?, "
                                       "card_memo = ?, phone = ?, memo = ?, team_number = ?, "
                                       "leg = ?, family_name = ?, given_name = ?, person_id = ?, "
                                       "entry_id = ?"),
                        {Text(r.name1), Text(r.name2), Text(r.club1), Text(r.club2),
                         Text(r.country1), Text(r.country2), r.age, r.sex, r.cardNumber,
                         Text(r.cardMemo), Text(r.phone), Text(r.memo), team, leg,
                         Text(r.familyName), Text(r.givenName), Text(r.personId), Text(r.entryId)},
                        revision, error);
}

// A second start for the same runner replaces the first. runner_starts does not refer to runners,
// so the number is not checked against them.
bool SqlEventStore::ImportStart(const RunnerStartRow& start, QString* error) {
    return Run(QStringLiteral("INSERT INTO runner_starts (runner, start_time) VALUES (?, ?)"
                              " ON CONFLICT (runner) DO UPDATE SET"
                              " start_time = excluded.start_time"),
               {start.runner, start.startTime}, error) != nullptr;
}

// Writes all rows in one transaction under one revision. Teams come first because runners refer to
// them. Each loop tests ok, so nothing runs after the first failure and its error text is kept.
bool SqlEventStore::Import(const ImportRows& rows, QString* error) {
    qint64 revision = 0;
    bool ok = connection_->BeginWrite(error) && NextRevision(&revision, error);
    for (qsizetype i = 0; ok && i < rows.teams.size(); ++i)
        ok = ImportTeam(rows.teams[i], revision, error);
    for (qsizetype i = 0; ok && i < rows.teamUpdates.size(); ++i)
        ok = UpdateImportedTeam(rows.teamUpdates[i], revision, error);
    // The places that runners leave are free for the new runners and for
    // runners that move there.
    ok = ok && FreeMovingPlaces(rows.runnerUpdates, error);
    for (qsizetype i = 0; ok && i < rows.runners.size(); ++i)
        ok = ImportRunner(rows.runners[i], revision, error);
    for (qsizetype i = 0; ok && i < rows.runnerUpdates.size(); ++i)
        ok = UpdateImportedRunner(rows.runnerUpdates[i], revision, error);
    // Rows of runner_starts carry no revision, so the runners concerned are collected and reported
    // to CardStore within the same transaction.
    QList<qint64> startRunners;
    startRunners.reserve(rows.starts.size());
    for (qsizetype i = 0; ok && i < rows.starts.size(); ++i) {
        ok = ImportStart(rows.starts[i], error);
        startRunners.append(rows.starts[i].runner);
    }
    ok = ok &&
         CardStore::NoteChanges(*connection_, CardChange::Kind::RunnerStart, startRunners, error);
    return connection_->Finish(ok, error);
}

bool SqlEventStore::AttachFile(const QString& className, const QString& fileName,
                               const QByteArray& content, const std::optional<FileKeys>& keys,
                               QString* error) {
    // Taken once, so that the file and its keys carry exactly the same text, by which a reader can
    // tell that they belong together.
    const QString attached = sql::TimeText(QDateTime::currentDateTimeUtc());
    bool ok = connection_->BeginWrite(error);
    // The primary key tells List.csv from LIST.CSV, so a plain upsert would keep both; deleting by
    // lower() replaces either. Old keys are removed even when no new ones are given, as they
    // describe the former content.
    for (const QString& table : {QStringLiteral("extra_files"), QStringLiteral("file_keys")}) {
        ok = ok && Run(QStringLiteral("DELETE FROM %1 WHERE class = ? "
                                      "AND lower(file_name) = lower(?)")
                           .arg(table),
                       {Text(className), Text(fileName)}, error) != nullptr;
    }
    // Kept in a variable because Release below needs the same statement text.
    const QString insert = QStringLiteral("INSERT INTO extra_files (class, file_name, content, "
                                          "attached) VALUES (?, ?, ?, ?)");
    ok = ok && Run(insert, {Text(className), Text(fileName), sql::Bytes(content), attached},
                   error) != nullptr;
    connection_->Release(insert); // and the file bound to it
    if (keys) {
        ok = ok && Run(QStringLiteral("INSERT INTO file_keys (class, file_name, attached, basis, "
                                      "numbers) VALUES (?, ?, ?, ?, ?)"),
                       {Text(className), Text(fileName), attached, Text(keys->basis),
                        sql::Bytes(PackKeyNumbers(keys->numbers))},
                       error) != nullptr;
    }
    // Files have a counter of their own, so attaching one does not raise the event revision.
    ok = ok &&
         Run(QStringLiteral("UPDATE event SET files_revision = files_revision + 1 WHERE id = 1"),
             {}, error) != nullptr;
    return connection_->Finish(ok, error);
}

} // namespace kavro::client
