// The card store's opening, its transactions and the changes it notes, the
// readouts and card reads, the race's mark, and what a reader that keeps up
// with the card side asks of all of it. Foot-O is in CardStoreFoot.cpp,
// Score-O in CardStoreScore.cpp.

#include "store/CardStore.h"

#include "store/SqlConnection.h"
#include "store/SqlSchema.h"

#include <QDateTime>
#include <QVariant>

#include <iterator>

namespace kavro::client {

namespace {

using sql::Text;
using sql::TimeText;

// The texts stored in card_changes.kind, indexed by the number of the enum value, so their order
// must stay that of CardChange::Kind: Manual is 3 and gives "manual". A new kind needs its text at
// the same position. Changing a text makes rows already stored with the old one read as an unknown
// kind.
const QString kChangeKinds[] = {QStringLiteral("foot_result"),  QStringLiteral("runner_course"),
                                QStringLiteral("runner_start"), QStringLiteral("manual"),
                                QStringLiteral("courses"),      QStringLiteral("score_course")};

QString ChangeKindName(CardChange::Kind kind) {
    return kChangeKinds[static_cast<int>(kind)];
}

// The inverse of ChangeKindName by exact comparison. Nothing comes back for a text not in the
// table, which ReadCardChanges turns into its widest kind.
std::optional<CardChange::Kind> ChangeKindNamed(const QString& name) {
    for (int i = 0; i < static_cast<int>(std::size(kChangeKinds)); ++i)
        if (kChangeKinds[i] == name)
            return static_cast<CardChange::Kind>(i);
    return std::nullopt;
}

// False means that the version could not be read, and leaves `keeps` untouched. An event from
// before the changes is no failure: it gives true with `keeps` set to false.
bool EventKeepsChanges(SqlConnection& connection, bool* keeps, QString* error) {
    qint64 version = 0;
    if (!connection.Scalar(QStringLiteral("SELECT version FROM schema_version"), {}, &version,
                           error))
        return false;
    *keeps = version >= kCardChangesSchemaVersion;
    return true;
}

// ReadoutFrom reads these columns by position, so a column added, dropped or moved here must be
// followed there.
const QString kReadoutColumns = QStringLiteral(
    "seq, readout_key, state, terminal, card_kind, card_number, start_time, finish_time, punches");

} // namespace

CardStore::CardStore(std::shared_ptr<SqlConnection> connection)
    : connection_(std::move(connection)) {}

CardStore::~CardStore() = default;

// Gives null when the location cannot be parsed or the connection cannot be opened. The access
// asked for is set after parsing and so overrides whatever the parsed location holds.
std::unique_ptr<CardStore> CardStore::Open(const QString& location, QString* error,
                                           EventLocation::Access access) {
    auto parsed = EventLocation::Parse(location, error);
    if (!parsed)
        return nullptr;
    parsed->access = access;
    std::shared_ptr<SqlConnection> connection = SqlConnection::Open(*parsed, error);
    if (!connection)
        return nullptr;
    return std::make_unique<CardStore>(std::move(connection));
}

QSqlQuery* CardStore::Run(const QString& sql, std::initializer_list<QVariant> values,
                          QString* error) {
    return connection_->Run(sql, values, error);
}

// When Begin fails, neither the statement nor Finish runs. Once Begin has succeeded, Finish is
// called whatever the statement gave, so that a failed statement does not leave the transaction
// open.
bool CardStore::Write(const QString& sql, std::initializer_list<QVariant> values, QString* error) {
    return Begin(error) && Finish(Run(sql, values, error) != nullptr, error);
}

// The statement and its note share one transaction, so other clients cannot see the change without
// the row in card_changes that tells of it. A failed statement skips the note, and a failed note
// makes the whole write fail.
bool CardStore::WriteNoted(const QString& sql, std::initializer_list<QVariant> values,
                           CardChange::Kind kind, qint64 item, QString* error) {
    if (!Begin(error))
        return false;
    const bool ok = Run(sql, values, error) && NoteChange(*connection_, kind, item, error);
    return Finish(ok, error);
}

bool CardStore::NoteChange(SqlConnection& connection, CardChange::Kind kind, qint64 item,
                           QString* error) {
    return NoteChanges(connection, kind, {item}, error);
}

// Adds one row per item, so the sequence numbers follow the list and an item listed twice is noted
// twice. It stops at the first failed insert; the rows before it belong to the caller's
// transaction, which must then end as failed.
bool CardStore::NoteChanges(SqlConnection& connection, CardChange::Kind kind,
                            const QList<qint64>& items, QString* error) {
    // Returns before the version is read, so an empty list costs no query.
    if (items.isEmpty())
        return true;
    bool keeps = false;
    if (!EventKeepsChanges(connection, &keeps, error))
        return false;
    if (!keeps)
        return true;
    for (const qint64 item : items) {
        QSqlQuery* q =
            connection.Run(QStringLiteral("INSERT INTO card_changes (kind, item) VALUES (?, ?)"),
                           {ChangeKindName(kind), item}, error);
        if (!q)
            return false;
        q->finish();
    }
    return true;
}

bool CardStore::Begin(QString* error) {
    return connection_->BeginWrite(error);
}

bool CardStore::Finish(bool ok, QString* error) {
    return connection_->Finish(ok, error);
}

// The query must stand on a row and select kReadoutColumns in their order: 0 is seq, 8 the punches
// text.
StoredReadout CardStore::ReadoutFrom(const QSqlQuery& q) {
    StoredReadout r;
    r.id = q.value(0).toLongLong();
    r.key = q.value(1).toString();
    r.state = q.value(2).toInt();
    r.terminal = q.value(3).toString();
    r.values.cardKind = q.value(4).toInt();
    r.values.cardNumber = q.value(5).toInt();
    r.values.startTime = q.value(6).toDouble();
    r.values.finishTime = q.value(7).toDouble();
    r.values.punches = PunchesFromText(q.value(8).toString());
    return r;
}

// Appends to `out` without clearing it, and `afterId` itself is left out: 5 gives readouts 6 and
// up. A caller can pass the last id it got to read on from there.
bool CardStore::ReadReadouts(qint64 afterId, QList<StoredReadout>* out, QString* error) {
    QSqlQuery* q = Run(
        QStringLiteral("SELECT %1 FROM readouts WHERE seq > ? ORDER BY seq").arg(kReadoutColumns),
        {afterId}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(ReadoutFrom(*q));
    // Ends the statement on a connection that may be shared, so that the finished read does not
    // stay active on it.
    q->finish();
    return true;
}

// Nothing comes back both for an unknown id and for a failed query; only the error text can tell
// them apart.
std::optional<StoredReadout> CardStore::ReadReadout(qint64 id, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT %1 FROM readouts WHERE seq = ?").arg(kReadoutColumns),
                       {id}, error);
    if (!q)
        return std::nullopt;
    std::optional<StoredReadout> readout;
    if (q->next())
        readout = ReadoutFrom(*q);
    q->finish();
    return readout;
}

// Gives the lowest id if several rows carry the key. A failed query gives 0 as well, so a caller
// that must know the difference looks at the error text, as StoreReadoutIn does.
qint64 CardStore::FindReadout(const QString& key, QString* error) {
    // An empty key matches nothing, so readouts without a key are never taken for one another.
    if (key.isEmpty())
        return 0;
    QSqlQuery* q =
        Run(QStringLiteral("SELECT seq FROM readouts WHERE readout_key = ? ORDER BY seq"), {key},
            error);
    if (!q)
        return 0;
    const qint64 id = q->next() ? q->value(0).toLongLong() : 0;
    q->finish();
    return id;
}

// The id is given only once Finish has succeeded: if the insert gave 12 but the transaction could
// not be completed, the result is 0, as no readout 12 was stored.
qint64 CardStore::StoreReadout(const ReadoutValues& values, const QString& terminal,
                               QString* error) {
    // The key is looked up inside the write transaction, so no other
    // workstation can store the same readout between the check and the insert.
    if (!Begin(error))
        return 0;
    const qint64 id = StoreReadoutIn(values, terminal, error);
    return Finish(id != 0, error) ? id : 0;
}

qint64 CardStore::StoreReadoutIn(const ReadoutValues& values, const QString& terminal,
                                 QString* error) {
    const QString key = MakeReadoutKey(values);
    // A known readout keeps its stored row: the terminal passed now is not written, and the
    // earlier id is returned.
    if (const qint64 known = FindReadout(key, error))
        return known;
    // The lookup gives 0 both for "none" and for a failure, so the error text decides. `error`
    // must therefore not be null, and text in it at this point stops the insert.
    if (!error->isEmpty())
        return 0;
    // A new readout starts in state 0 with the current time in UTC. RETURNING gives its id from
    // the same statement, without a second query.
    QSqlQuery* q = Run(QStringLiteral("INSERT INTO readouts (readout_key, card_kind, card_number,"
                                      " start_time, finish_time, punches, state, terminal, time)"
                                      " VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?) RETURNING seq"),
                       {Text(key), values.cardKind, values.cardNumber, values.startTime,
                        values.finishTime, Text(PunchesToText(values.punches)), Text(terminal),
                        TimeText(QDateTime::currentDateTimeUtc())},
                       error);
    const qint64 id = q && q->next() ? q->value(0).toLongLong() : 0;
    if (q)
        q->finish();
    return id;
}

// `has` is set only when the query succeeds. The caller's open write transaction keeps the answer
// true until a card read is added on the strength of it.
bool CardStore::HasCardRead(const QString& terminal, qint64 readout, bool* has, QString* error) {
    QSqlQuery* q =
        Run(QStringLiteral("SELECT count(*) FROM card_reads WHERE terminal = ? AND readout = ?"),
            {Text(terminal), readout}, error);
    if (!q)
        return false;
    *has = q->next() && q->value(0).toLongLong() > 0;
    q->finish();
    return true;
}

// Makes no check of its own for a card read already stored for the terminal and readout, and notes
// nothing in card_changes.
bool CardStore::AddCardRead(const QString& terminal, qint64 readout, int state, QString* error) {
    return Write(
        QStringLiteral("INSERT INTO card_reads (terminal, readout, state) VALUES (?, ?, ?)"),
        {Text(terminal), readout, state}, error);
}

// Reads on from `afterId` like ReadReadouts: that id is left out, and rows are appended in id
// order.
bool CardStore::ReadCardReads(qint64 afterId, QList<CardReadRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT seq, terminal, readout, state FROM card_reads"
                                      " WHERE seq > ? ORDER BY seq"),
                       {afterId}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(CardReadRow{q->value(0).toLongLong(), q->value(1).toString(),
                                q->value(2).toLongLong(), q->value(3).toInt()});
    q->finish();
    return true;
}

// A null QString would be bound as SQL NULL, so an empty argument, null or not, is replaced by an
// empty literal that is not null.
bool CardStore::SetRaceClosed(const QString& closedAt, QString* error) {
    // An empty text, never NULL: the race runs.
    return Write(QStringLiteral("UPDATE event SET race_closed = ? WHERE id = 1"),
                 {closedAt.isEmpty() ? QStringLiteral("") : closedAt}, error);
}

// `closedAt` is cleared first, so an older event or a missing row reads as a running race. The
// version is checked before the query because an older event has no race_closed column to select.
bool CardStore::ReadRaceClosed(int schemaVersion, QString* closedAt, QString* error) {
    closedAt->clear();
    if (schemaVersion < kRaceClosedSchemaVersion)
        return true;
    QSqlQuery* q = Run(QStringLiteral("SELECT race_closed FROM event WHERE id = 1"), {}, error);
    if (!q)
        return false;
    if (q->next())
        *closedAt = q->value(0).toString();
    q->finish();
    return true;
}

// One statement reads the marks together. max(seq) of an empty table is NULL, which toLongLong
// turns into 0: with readouts up to 12 and no Score-O results the marks begin 12, 0. For an event
// that keeps no changes the query has a constant 0 in place of card_changes, a table it must not
// name.
bool CardStore::ReadCardMarks(CardMarks* marks, QString* error) {
    bool keeps = false;
    if (!EventKeepsChanges(*connection_, &keeps, error))
        return false;
    QSqlQuery* q = Run(keeps ? QStringLiteral("SELECT (SELECT max(seq) FROM readouts),"
                                              " (SELECT max(seq) FROM score_results),"
                                              " (SELECT max(seq) FROM card_changes)")
                             : QStringLiteral("SELECT (SELECT max(seq) FROM readouts),"
                                              " (SELECT max(seq) FROM score_results), 0"),
                       {}, error);
    if (!q)
        return false;
    *marks = CardMarks();
    if (q->next())
        *marks =
            CardMarks{q->value(0).toLongLong(), q->value(1).toLongLong(), q->value(2).toLongLong()};
    q->finish();
    return true;
}

// Names card_changes whatever the event's version, so it is for events that keep changes;
// ReadCardMarks gives a change mark of 0 for the others.
bool CardStore::ReadCardChanges(qint64 afterSequence, QList<CardChange>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT seq, kind, item FROM card_changes WHERE seq > ?"
                                      " ORDER BY seq"),
                       {afterSequence}, error);
    if (!q)
        return false;
    while (q->next()) {
        // A kind this program does not know changes what all the kinds do.
        const auto kind = ChangeKindNamed(q->value(1).toString());
        // The sequence is kept even for an unknown kind, so the reader can move past the row. Its
        // item is dropped, since what it counts is unknown too: kind "x" with item 7 becomes
        // Courses with item 0.
        out->append(CardChange{q->value(0).toLongLong(), kind.value_or(CardChange::Kind::Courses),
                               kind ? q->value(2).toLongLong() : 0});
    }
    q->finish();
    return true;
}

} // namespace kavro::client
