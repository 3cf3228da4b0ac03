#pragma once

#include "CardRecord.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace kavro {

// The station's two events, numbered as the rows of its main window; a
// readout whose event the official has not chosen yet is undecided.
enum class StationEvent {
    Undecided = 0,
    Foot = 1,
    Score = 2,
};

// One readout of the station's journal.
struct JournalEntry {
    qint64 seq = 0;
    StationEvent side = StationEvent::Score;
    QString event; // the event's name when it was read ("" when unknown)
    int cardKind = 0;
    int cardNumber = 0;
    double startTime = -1.0;
    double finishTime = -1.0;
    QList<CardPunch> punches;
    QString runnerId;             // the runner an official assigned the card to
    bool overwrite = true;        // may replace the runner's result of another readout
    bool registerReadout = false; // to be registered in the event's read list
    bool pending = true;          // not yet registered with the event
};

// The station's own record of every readout it hands to one of its events,
// in a small SQLite file on the local disk, written before the readout is
// evaluated or registered. The entries of the two events are kept apart.
// A readout stays pending until the event has stored it; pending readouts
// survive a crash or a kill of the station and are registered when the event
// is back. Each write is committed to disk before the call returns.
//
// The journal is never silently absent. A file that is not a readable
// journal is moved aside (kept for inspection, its pending readouts taken
// over where they can be read) and a new one started. When no file can be
// written (a read-only folder, a full disk), the journal goes on in memory,
// with every pending readout, and says why (Problem); it goes back to its
// file, with what it kept, as soon as the file can be written again.
class ReadoutJournal {
public:
    ReadoutJournal();
    ~ReadoutJournal();
    ReadoutJournal(const ReadoutJournal&) = delete;
    ReadoutJournal& operator=(const ReadoutJournal&) = delete;

    // The journal of this user: $XDG_DATA_HOME/Kavro2/cardpair-journal.sqlite
    // (~/.local/share by default).
    static QString DefaultPath();
    // Opens the journal file, or else a journal in memory: the journal can
    // be used either way. False and the reason when it is not on disk.
    bool Open(const QString& path, QString* error);
    bool IsOpen() const { return !connection_.isEmpty(); }
    QString Path() const { return path_; }
    bool OnDisk() const { return IsOpen() && problem_.isEmpty(); }
    // Why the readouts are kept in memory only; empty while on disk.
    QString Problem() const { return problem_; }
    // Where a damaged journal file was moved; empty when none was.
    QString MovedAside() const { return movedAside_; }
    // Brings what was kept in memory back to the file when it can be
    // written again; true when the journal is on disk.
    bool TryDisk();

    // Records a readout as pending and gives its entry; a readout already in
    // the journal (same kind, card, times and punches, same side and event)
    // is taken up again as pending, keeping its runner. 0 on failure.
    qint64 Record(const CardRecord& record, StationEvent side, const QString& event,
                  bool registerReadout, QString* error);
    // The entry of a readout recorded for the event, 0 when there is none.
    qint64 Find(const CardRecord& record, StationEvent side, const QString& event);
    std::optional<JournalEntry> Entry(qint64 seq);
    bool SetRunner(qint64 seq, const QString& runnerId, bool overwrite, QString* error);
    bool MarkRegistered(qint64 seq, QString* error);
    // The undecided entry of this readout becomes one of the side, so that
    // recording it there takes it up; false when there is none.
    bool Decide(const CardRecord& record, StationEvent side, QString* error);
    // The pending entries of the side that belong to the event (or to no
    // event), oldest first.
    QList<JournalEntry> Pending(StationEvent side, const QString& event);
    // The pending entries of both events.
    int PendingCount();
    QList<JournalEntry> All();

private:
    // A change: on the file, else (the file failing) in memory.
    bool Write(const QString& sql, const QVariantList& values, QString* error,
               qint64* insertedSeq = nullptr);
    bool Exec(const QString& sql, const QVariantList& values, QString* error,
              qint64* insertedSeq = nullptr);
    bool CreateTables(QString* error);
    QList<JournalEntry> Select(const QString& where, const QVariantList& values);
    static QString AddConnection(const QString& databaseName);
    static void RemoveConnection(QString* name);
    // Opens `path` as the journal; on failure nothing stays open.
    bool OpenFile(const QString& path, QString* error);
    bool IsDamaged(QString* detail);
    bool ProbeWrite(QString* error);
    void MoveAside(const QString& path);
    // Goes on in memory with every entry that can still be read.
    void GoToMemory(const QString& reason);
    // Copies the rows of the journal `from` into the current one.
    bool CopyRows(const QString& from, const QString& where, QString* error);

    QString connection_;
    QString path_;
    QString problem_;
    QString movedAside_;
    qint64 lastDiskTry_ = 0;
};

} // namespace kavro
