#pragma once

#include "store/EventLocation.h"
#include "store/StoreTypes.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace kavro::client {

// The one seam through which the client library and the event tool reach an
// event's database. Every operation either completes or leaves the event as
// it was; failures come back as false with a message for the official.
// Implementations use parameterised statements only.
class EventStore {
public:
    virtual ~EventStore() = default;

    // Where the event lives: the absolute path of an event file, or the URL
    // of a server database (see EventLocation).
    virtual QString Location() const = 0;

    // Reading. ReadChanges gives everything after `since` in one snapshot;
    // marks of zero give the whole event.
    virtual bool ReadHeader(EventHeader* header, QString* error) = 0;
    virtual bool ReadChanges(const StoreMarks& since, ChangeSet* out, QString* error) = 0;
    // Records after `afterSequence`, of one class or of all (empty class).
    virtual bool ReadRecords(qint64 afterSequence, const QString& className,
                             QList<ExtraRecordRow>* out, QString* error) = 0;
    // `content` stays empty when the event holds no such file.
    virtual bool ReadFile(const QString& className, const QString& fileName,
                          std::optional<QByteArray>* content, QString* error) = 0;
    // The keys stored with the file that ReadFile would give; `keys` stays
    // empty when that file was attached without keys (or the event is older
    // than the keys), so that the reader reads the file itself.
    virtual bool ReadFileKeys(const QString& className, const QString& fileName,
                              std::optional<FileKeys>* keys, QString* error) = 0;
    virtual bool ReadCounts(StoreCounts* counts, QString* error) = 0;
    // Reads the whole event once to find damage: an event file's own quick
    // check, on a server every row of every table. `problem` says what is
    // wrong (empty when nothing is); false and the error when the check
    // could not run.
    virtual bool CheckWhole(QString* problem, QString* error) = 0;
    // Of the relay teams and runners named by number: the number of legs of
    // each team the event holds, and the runners it holds. Reads only those
    // rows, in one snapshot.
    virtual bool FindTeamsAndRunners(const QSet<int>& teams, const QSet<int>& runners,
                                     QHash<int, int>* teamLegs, QSet<int>* runnersFound,
                                     QString* error) = 0;

    // True when another connection has committed since the previous call.
    // Cheap enough to be asked a few times a second; on a server it is a
    // round trip, so a lost server shows here.
    virtual bool OthersCommitted(bool* committed, QString* error) = 0;

    // Writing, each call one transaction.
    virtual bool Commit(const QList<StoreChange>& changes, const QString& terminal,
                        const QDateTime& timeUtc, QString* error) = 0;
    // One transaction of the changes that `produce` hands to its sink one at
    // a time, so that a long run of changes is never all held at once: all of
    // them are stored, or none when `produce` gives false (with its reason)
    // or a change fails. This one collects them and commits them at once.
    using ChangeProducer = std::function<bool(const ChangeSink& apply, QString* error)>;
    virtual bool CommitEach(const ChangeProducer& produce, const QString& terminal,
                            const QDateTime& timeUtc, QString* error) {
        QList<StoreChange> changes;
        const ChangeSink collect = [&changes](const StoreChange& change, QString*) {
            changes.append(change);
            return true;
        };
        return produce(collect, error) && Commit(changes, terminal, timeUtc, error);
    }
    // Up to `limit` records after `afterSequence`, of one class or of all, in
    // stored order: a reader that goes on after the last one it got sees
    // every record once, and holds a page at a time. This one reads them all
    // and keeps the first.
    virtual bool ReadRecordPage(qint64 afterSequence, const QString& className, int limit,
                                QList<ExtraRecordRow>* out, QString* error) {
        QList<ExtraRecordRow> all;
        if (!ReadRecords(afterSequence, className, &all, error))
            return false;
        *out += all.mid(0, limit);
        return true;
    }
    virtual bool AppendLog(const QList<LogRow>& lines, QString* error) = 0;
    // Adds new teams and runners, gives teams and runners of the event new
    // values and sets start times of runners, in one transaction. A new
    // number already in the event, an update of a number it does not hold
    // and two runners on one leg fail the call.
    virtual bool Import(const ImportRows& rows, QString* error) = 0;
    bool Import(const QList<TeamRow>& teams, const QList<RunnerRow>& runners,
                const QList<RunnerStartRow>& starts, QString* error) {
        return Import(ImportRows{teams, runners, {}, {}, starts}, error);
    }
    bool Import(const QList<TeamRow>& teams, const QList<RunnerRow>& runners, QString* error) {
        return Import(teams, runners, {}, error);
    }
    // Stores a file under a class, replacing a file of the same class and name
    // (in any letter case), with its keys or without any.
    virtual bool AttachFile(const QString& className, const QString& fileName,
                            const QByteArray& content, const std::optional<FileKeys>& keys,
                            QString* error) = 0;
    bool AttachFile(const QString& className, const QString& fileName, const QByteArray& content,
                    QString* error) {
        return AttachFile(className, fileName, content, std::nullopt, error);
    }
};

// Opens an existing event. `location` is a file path or a server URL
// (postgresql://[USER@]HOST[:PORT]/DATABASE). Missing, unreadable or foreign
// files, databases without an event, unreachable servers and unknown schema
// versions fail with a message before anything is changed. Opened to write,
// an older schema is brought up to date (in one transaction); opened
// read-only, the event is read as it is and never changed, also when the
// file or its folder is read-only.
std::unique_ptr<EventStore>
OpenEventStore(const QString& location, QString* error,
               EventLocation::Access access = EventLocation::Access::ReadWrite);

// Creates a new, empty event; an existing file is never overwritten, and a
// server database must be empty.
std::unique_ptr<EventStore> CreateEventStore(const QString& location, const QString& eventName,
                                             const QString& eventCode, QString* error);

} // namespace kavro::client
