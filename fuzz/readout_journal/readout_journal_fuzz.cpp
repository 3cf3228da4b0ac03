// The station's readout journal read back from files whose rows come from
// the input. One row a line, "column=value" fields separated by tabs; a
// value is stored as an integer or a real when it reads as one, as NULL for
// "null", as a blob for "x:HEX" and as text otherwise (a leading ' keeps it
// text). A first line "old" makes the table of a journal from before the
// Foot-O side was kept; otherwise the rows go into a journal that was made
// by opening it.
//
// Whatever the rows hold, the journal opens, its entries come in sequence,
// an entry is read back the same by its number, the pending entries of a
// side and event are those, punches read back as they would be stored
// again, and a runner set, a registration and a readout recorded again
// read back as written.

#include "CardPunchText.h"
#include "ClientLibrary.h"
#include "FuzzSupport.h"
#include "PhysicalCardData.h"
#include "ReadoutJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>

using namespace kavro;

namespace {

const QString kWriter = QStringLiteral("fuzz-journal-writer");
constexpr int kMostEventsChecked = 4;

// The rows' columns, and the value each takes when a line does not give it
// (none: the table's default).
const QList<QPair<QString, QVariant>>& Columns() {
    static const QList<QPair<QString, QVariant>> columns = {
        {QStringLiteral("seq"), QVariant()},
        {QStringLiteral("event"), QStringLiteral("")},
        {QStringLiteral("content"), QStringLiteral("")},
        {QStringLiteral("card_kind"), 0},
        {QStringLiteral("card_number"), 0},
        {QStringLiteral("start_time"), -1.0},
        {QStringLiteral("finish_time"), -1.0},
        {QStringLiteral("punches"), QStringLiteral("")},
        {QStringLiteral("runner"), QVariant()},
        {QStringLiteral("overwrite"), QVariant()},
        {QStringLiteral("register"), QVariant()},
        {QStringLiteral("state"), QVariant()},
        {QStringLiteral("read_time"), QStringLiteral("2026-05-16T01:00:00.000Z")},
        {QStringLiteral("side"), QVariant()},
    };
    return columns;
}

// SQL needs the driver plugins, which a core application finds.
void MakeApplication() {
    static int argc = 1;
    static char name[] = "fuzz_readout_journal";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

QString TemporaryPath(const QString& name) {
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/kavro-fuzz-journal-XXXXXX")
                                    : QDir::tempPath() +
                                          QStringLiteral("/kavro-fuzz-journal-XXXXXX"));
    fuzz::Require(folder.isValid(), "a temporary folder");
    const QString path = folder.filePath(name);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
    return path;
}

// The file of a journal that was opened once and holds no entry, made once
// per process.
const QByteArray& NewJournalFile() {
    static const QByteArray bytes = [] {
        const QString path = TemporaryPath(QStringLiteral("new.sqlite"));
        QString error;
        {
            ReadoutJournal journal;
            fuzz::Require(journal.Open(path, &error), "a new journal opens");
        }
        QFile file(path);
        fuzz::Require(file.open(QIODevice::ReadOnly), "the new journal can be read");
        return file.readAll();
    }();
    return bytes;
}

// A journal file without rows: a new journal's, or (old) an empty file.
QString JournalPath(bool old) {
    const QString path = TemporaryPath(QStringLiteral("journal.sqlite"));
    QFile file(path);
    const QByteArray bytes = old ? QByteArray() : NewJournalFile();
    fuzz::Require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
                  "the journal file is written");
    return path;
}

QVariant ValueOf(const QString& text) {
    if (text == u"null")
        return QVariant();
    if (text.startsWith(QStringLiteral("x:")))
        return QByteArray::fromHex(text.mid(2).toLatin1());
    if (text.startsWith(u'\''))
        return text.mid(1);
    bool ok = false;
    if (const qint64 number = text.toLongLong(&ok); ok)
        return number;
    if (const double number = text.toDouble(&ok); ok)
        return number;
    return text;
}

// The columns a line gives and their values; the defaults for the others
// that have no default of the table.
QList<QPair<QString, QVariant>> RowOf(const QString& line, bool withSide) {
    QHash<QString, QVariant> given;
    for (const QString& field : line.split(u'\t')) {
        const qsizetype at = field.indexOf(u'=');
        if (at > 0)
            given.insert(field.left(at).trimmed(), ValueOf(field.mid(at + 1)));
    }
    QList<QPair<QString, QVariant>> row;
    for (const auto& [column, fallback] : Columns()) {
        if (column == u"side" && !withSide)
            continue;
        if (given.contains(column))
            row.append({column, given.value(column)});
        else if (fallback.isValid())
            row.append({column, fallback});
    }
    return row;
}

void MakeOldTable(QSqlDatabase& db) {
    QSqlQuery query(db);
    query.exec(QStringLiteral(
        "CREATE TABLE readouts (seq INTEGER PRIMARY KEY AUTOINCREMENT, event TEXT NOT NULL,"
        " content TEXT NOT NULL, card_kind INTEGER NOT NULL, card_number INTEGER NOT NULL,"
        " start_time REAL NOT NULL, finish_time REAL NOT NULL, punches TEXT NOT NULL,"
        " runner TEXT NOT NULL DEFAULT '', overwrite INTEGER NOT NULL DEFAULT 1,"
        " register INTEGER NOT NULL DEFAULT 0, state INTEGER NOT NULL DEFAULT 0,"
        " read_time TEXT NOT NULL)"));
    query.exec(QStringLiteral("CREATE INDEX readouts_content ON readouts (content)"));
}

// A row the table refuses is left out.
void InsertRow(QSqlDatabase& db, const QList<QPair<QString, QVariant>>& row) {
    QStringList names, marks;
    for (const auto& [column, value] : row) {
        names.append(column);
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO readouts (%1) VALUES (%2)")
                       .arg(names.join(u','), marks.join(u',')));
    for (const auto& [column, value] : row)
        insert.addBindValue(value);
    insert.exec();
}

// Writes the rows of the lines that are not empty, a row at a time: a
// refused row can end a transaction with the rows before it.
void WriteRows(const QString& path, const QStringList& lines, bool old) {
    QSqlDatabase db = QSqlDatabase::contains(kWriter)
                          ? QSqlDatabase::database(kWriter, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kWriter);
    db.setDatabaseName(path);
    fuzz::Require(db.open(), "the journal file opens for writing");
    if (old)
        MakeOldTable(db);
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            InsertRow(db, RowOf(line, !old));
    }
    db.close();
}

bool SameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool SamePunches(const QList<CardPunch>& a, const QList<CardPunch>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].controlCode != b[i].controlCode || !SameNumber(a[i].time, b[i].time))
            return false;
    return true;
}

bool SameEntry(const JournalEntry& a, const JournalEntry& b) {
    return a.seq == b.seq && a.side == b.side && a.event == b.event && a.cardKind == b.cardKind &&
           a.cardNumber == b.cardNumber && SameNumber(a.startTime, b.startTime) &&
           SameNumber(a.finishTime, b.finishTime) && SamePunches(a.punches, b.punches) &&
           a.runnerId == b.runnerId && a.overwrite == b.overwrite &&
           a.registerReadout == b.registerReadout && a.pending == b.pending;
}

void CheckEntries(ReadoutJournal& journal, const QList<JournalEntry>& all) {
    qint64 previous = 0;
    for (const JournalEntry& entry : all) {
        fuzz::Require(&entry == &all.first() || entry.seq > previous, "entries come in sequence");
        previous = entry.seq;
        for (const CardPunch& punch : entry.punches)
            fuzz::Require(std::isfinite(punch.time), "a punch time is a number");
        fuzz::Require(SamePunches(PunchesFromText(PunchesToText(entry.punches)), entry.punches),
                      "the punches read back as they would be stored again");
        const std::optional<JournalEntry> again = journal.Entry(entry.seq);
        fuzz::Require(again && SameEntry(*again, entry), "an entry reads back by its number");
    }
}

const JournalEntry* FindEntry(const QList<JournalEntry>& all, qint64 seq) {
    for (const JournalEntry& entry : all)
        if (entry.seq == seq)
            return &entry;
    return nullptr;
}

void CheckPending(ReadoutJournal& journal, const QList<JournalEntry>& all) {
    QStringList events = {QString()};
    for (const JournalEntry& entry : all)
        if (!events.contains(entry.event) && events.size() < kMostEventsChecked)
            events.append(entry.event);
    for (const StationEvent side : {StationEvent::Foot, StationEvent::Score}) {
        for (const QString& event : events) {
            for (const JournalEntry& entry : journal.Pending(side, event)) {
                const JournalEntry* stored = FindEntry(all, entry.seq);
                fuzz::Require(stored && SameEntry(*stored, entry), "a pending entry is stored");
                fuzz::Require(entry.pending && entry.side == side &&
                                  (entry.event == event || entry.event.isEmpty()),
                              "a pending entry of the side and event");
            }
        }
    }
}

CardRecordPtr RecordOf(const JournalEntry& entry) {
    const PhysicalCardDataPtr readout = Client().NewReadout(
        entry.cardKind, entry.cardNumber, entry.startTime, entry.finishTime, entry.punches);
    fuzz::Require(readout != nullptr, "an entry makes a readout");
    if (readout->CardKind() == 1)
        return readout->Kind1Record();
    return readout->Kind0Record();
}

// Writing into the journal: a runner set, a readout recorded again and a
// registration read back as written, and leave the other entries as they
// were.
void CheckWrites(ReadoutJournal& journal, const JournalEntry& entry) {
    QString error;
    const QString runner = QStringLiteral("RUNNER_7");
    if (journal.SetRunner(entry.seq, runner, false, &error)) {
        const std::optional<JournalEntry> set = journal.Entry(entry.seq);
        fuzz::Require(set && set->runnerId == runner && !set->overwrite && set->pending,
                      "a runner set reads back");
    }
    const CardRecordPtr record = RecordOf(entry);
    const QString event = QStringLiteral("Relay 2026");
    if (const qint64 seq = journal.Record(*record, entry.side, event, true, &error)) {
        const std::optional<JournalEntry> recorded = journal.Entry(seq);
        fuzz::Require(recorded && recorded->pending && recorded->registerReadout,
                      "a readout recorded is pending");
        fuzz::Require(journal.Find(*record, entry.side, event) == seq,
                      "a readout recorded is found again");
        fuzz::Require(journal.MarkRegistered(seq, &error), "a recorded readout can be registered");
        const std::optional<JournalEntry> registered = journal.Entry(seq);
        fuzz::Require(registered && !registered->pending && !registered->registerReadout,
                      "a registration reads back");
    } else {
        fuzz::Require(!error.isEmpty(), "a readout not recorded has a reason");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    MakeApplication();
    QStringList lines = QString::fromUtf8(fuzz::Bytes(data, size)).split(u'\n');
    const bool old = !lines.isEmpty() && lines.first().trimmed() == u"old";
    if (old)
        lines.removeFirst();
    const QString path = JournalPath(old);
    WriteRows(path, lines, old);
    QString error;
    ReadoutJournal journal;
    fuzz::Require(journal.Open(path, &error), "a journal with any rows opens");
    const QList<JournalEntry> all = journal.All();
    CheckEntries(journal, all);
    CheckPending(journal, all);
    if (!all.isEmpty())
        CheckWrites(journal, all.first());
    return 0;
}
