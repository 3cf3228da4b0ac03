#pragma once

#include "CardRecord.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace kavro {

// The station's two events, numbered as the rows of its main window.
enum class StationEvent {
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
class ReadoutJournal {
public:
    ReadoutJournal();
    ~ReadoutJournal();
    ReadoutJournal(const ReadoutJournal&) = delete;
    ReadoutJournal& operator=(const ReadoutJournal&) = delete;

    // The journal of this user: $XDG_DATA_HOME/Kavro2/cardpair-journal.sqlite
    // (~/.local/share by default).
    static QString DefaultPath();
    bool Open(const QString& path, QString* error);
    bool IsOpen() const { return !connection_.isEmpty(); }
    QString Path() const { return path_; }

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
    // The pending entries of the side that belong to the event (or to no
    // event), oldest first.
    QList<JournalEntry> Pending(StationEvent side, const QString& event);
    // The pending entries of both events.
    int PendingCount();
    QList<JournalEntry> All();

private:
    bool Exec(const QString& sql, const QVariantList& values, QString* error);
    bool CreateTables(QString* error);
    QList<JournalEntry> Select(const QString& where, const QVariantList& values);

    QString connection_;
    QString path_;
};

} // namespace kavro
