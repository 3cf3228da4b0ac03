/*
 * Keeps one event open and turns what other connections commit into reports to `reports_`. Start
 * opens the stores and reads the event whole; after that a timer tick or a change notice leads
 * through ReadAndReport to ReadUpdate, which reads past the stored marks and moves them on. A
 * failed read or ping ends in LoseReach, which swaps the poll timer for the retry timer but keeps
 * the marks, so that Retry can go on from where reading stopped. Only Stop clears the marks.
 */
#include "sync/EventFollower.h"

#include "store/CardStore.h"
#include "store/SqlEventStore.h"
#include "store/SqlSchema.h"

#include <QDateTime>
#include <QFileInfo>

namespace kavro::client {

// Marks the follower busy with a store call that should answer within `ms`.
class EventFollower::BusyMark {
public:
    // Marks must not be nested, since the destructor writes 0 and not the earlier value. A call
    // begun at 1,000,000 ms with 3000 allowed stores 1,003,000.
    BusyMark(std::atomic<qint64>& busyUntil, int ms) : busyUntil_(busyUntil) {
        busyUntil_.store(QDateTime::currentMSecsSinceEpoch() + ms);
    }
    ~BusyMark() { busyUntil_.store(0); }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    std::atomic<qint64>& busyUntil_;
};

// As children of the follower, the timers move with it to another thread; a QTimer can be started
// only on its own thread. `reports` is not owned and must outlive the follower.
EventFollower::EventFollower(FollowerReports* reports,
                             std::shared_ptr<std::atomic<qint64>> busyUntil)
    : reports_(reports), busyUntil_(std::move(busyUntil)), poll_(this), retry_(this) {
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { Retry(); });
}

// Defined here because the header only declares CardStore and SqlEventStore, and unique_ptr needs
// the complete types to delete them.
EventFollower::~EventFollower() = default;

void EventFollower::Start(quint64 start, const EventLocation& location,
                          const QList<FileRequest>& files) {
    Stop();
    start_ = start;
    location_ = location;
    files_ = files;
    QString error;
    EventUpdate update;
    {
        BusyMark busy(*busyUntil_, kReadAnswerMs);
        bool unreachable = false;
        if (!OpenStores(&error, &unreachable) || !ReadUpdate(&update, true, &error)) {
            // No timer runs at this point, so a failed open is not retried until Start is called
            // again.
            CloseStores();
            reports_->OpenFailed(start_, error, unreachable);
            return;
        }
    }
    reachable_ = true;
    poll_.start(location_.IsServer() ? kServerPingMs : kFilePollMs);
    reports_->Opened(start_, std::move(update));
}

void EventFollower::Stop() {
    poll_.stop();
    retry_.stop();
    CloseStores();
    marks_ = StoreMarks();
    lastReadout_ = 0;
    lastCardRead_ = 0;
    lastCardChange_ = 0;
    scoreSide_.reset();
    reachable_ = false;
}

// The commit state is taken before the caller reads. A commit between the two then costs one extra
// read at the next poll; taken afterwards, it could be missed. On false the stores may be half
// open, and the caller closes them.
bool EventFollower::OpenStores(QString* error, bool* unreachable) {
    events_ = SqlEventStore::Open(location_, error, unreachable);
    if (!events_)
        return false;
    cards_ = std::make_unique<CardStore>(events_->SharedConnection());
    // The first call only takes the current state as the starting point.
    bool unused = false;
    // A notice is handled after its signal returns: reading may drop the
    // connection that sent it.
    return events_->OthersCommitted(&unused, error) &&
           events_->Connection().Listen(
               [this] {
                   QMetaObject::invokeMethod(
                       this, [this] { ReadNow(); }, Qt::QueuedConnection);
               },
               error);
}

void EventFollower::CloseStores() {
    // The reverse of the opening order, as `cards_` works on the connection of `events_`.
    cards_.reset();
    events_.reset();
}

bool EventFollower::ReadFiles(QList<FileContent>* files, QString* error) {
    for (const FileRequest& request : files_) {
        FileContent file{request, std::nullopt, QString()};
        if (!events_->ReadFile(request.className, request.fileName, &file.content, &file.error)) {
            // A file that cannot be read is a problem of that file; a lost
            // connection is one of the whole event.
            if (!events_->Connection().IsOpen()) {
                *error = file.error;
                return false;
            }
        }
        // A file that failed is added too, with its error, so the list keeps one entry for each
        // request.
        files->append(file);
    }
    return true;
}

bool EventFollower::ReadUpdate(EventUpdate* update, bool reload, QString* error) {
    if (!events_->ReadChanges(marks_, &update->changes, error))
        return false;
    // An event opened read-only at an older version may lack the card side,
    // or the runners' start times.
    const int version = events_->SchemaVersion();
    // The score side is read again only when the card side's changes say it
    // may have changed (or the event keeps none).
    CardMarks marks;
    // At version 5 this stays false, and the score side is read every time and compared. At
    // version 7, with change 12 seen and still 12 now, the read is skipped.
    bool sideUnchanged = false;
    if (version >= kCardChangesSchemaVersion) {
        // Read before the score side: a change committed in between leaves the mark behind, so the
        // next update looks again. In the other order it would count as seen without having been
        // read.
        if (!cards_->ReadCardMarks(&marks, error))
            return false;
        sideUnchanged = !reload && scoreSide_ && marks.change == lastCardChange_;
    }
    ScoreSide side;
    if (version >= kCardSchemaVersion &&
        (!cards_->ReadReadouts(lastReadout_, &update->readouts, error) ||
         !cards_->ReadCardReads(lastCardRead_, &update->cardReads, error) ||
         (!sideUnchanged &&
          !cards_->ReadScoreSide(version >= kRunnerStartsSchemaVersion, &side, error))))
        return false;
    if (!sideUnchanged && (reload || !scoreSide_ || !(*scoreSide_ == side))) {
        scoreSide_ = side;
        update->scoreSide = std::move(side);
    }
    if (reload || update->changes.filesChanged) {
        QList<FileContent> files;
        if (!ReadFiles(&files, error))
            return false;
        update->files = std::move(files);
        // With no record seen yet, the change set starts at the first record and already is the
        // whole list.
        if (marks_.recordSeq == 0) {
            update->allRecords = std::move(update->changes.records);
            update->changes.records.clear();
        } else if (!events_->ReadRecords(0, QString(), &update->allRecords, error)) {
            return false;
        }
        // Records past the change set's marks arrive with the next update.
        while (!update->allRecords.isEmpty() &&
               update->allRecords.last().sequence > update->changes.marks.recordSeq)
            update->allRecords.removeLast();
        // Each record is delivered in one list only. With the mark at 40 and records read up to
        // 42, 41 and 42 were dropped above and come after mark 40 next time.
        update->changes.records.clear();
    }
    marks_ = update->changes.marks;
    lastCardChange_ = marks.change;
    // Relies on rows in ascending id order; an empty list leaves the mark as it was.
    if (!update->readouts.isEmpty())
        lastReadout_ = update->readouts.last().id;
    if (!update->cardReads.isEmpty())
        lastCardRead_ = update->cardReads.last().id;
    return true;
}

void EventFollower::ReadNow() {
    // A queued notice can arrive after the stores were closed; it ends here.
    if (events_ && reachable_)
        ReadAndReport(false);
}

void EventFollower::SetFiles(const QList<FileRequest>& files) {
    files_ = files;
    if (events_ && reachable_)
        ReadAndReport(true);
}

void EventFollower::ReadAndReport(bool reload) {
    EventUpdate update;
    QString error;
    bool ok = false;
    {
        BusyMark busy(*busyUntil_, kReadAnswerMs);
        ok = ReadUpdate(&update, reload, &error);
    }
    if (!ok)
        return LoseReach(error);
    // A commit may hold nothing new for the reader, and then no report is sent, though the marks
    // have moved.
    if (update.files || update.changes.HasDataChanges() || !update.changes.records.isEmpty() ||
        !update.changes.logLines.isEmpty() || !update.readouts.isEmpty() ||
        !update.cardReads.isEmpty() || update.changes.header || update.scoreSide)
        reports_->Updated(start_, std::move(update));
}

void EventFollower::Poll() {
    if (!events_)
        return;
    // On some systems an open connection goes on answering after its file is deleted, so the path
    // is checked first.
    if (!location_.IsServer() && !QFileInfo::exists(location_.path)) {
        // Stops both timers before reporting, so Gone is sent once; `start_` survives Stop and
        // still names the event.
        Stop();
        reports_->Gone(start_,
                       QStringLiteral("the event file %1 was removed.").arg(location_.Text()));
        return;
    }
    bool committed = false;
    QString error;
    bool ok = false;
    {
        BusyMark busy(*busyUntil_, kPingAnswerMs);
        ok = events_->OthersCommitted(&committed, &error);
    }
    if (!ok)
        return LoseReach(error);
    if (committed)
        ReadAndReport(false);
}

void EventFollower::LoseReach(const QString& reason) {
    poll_.stop();
    CloseStores();
    reachable_ = false;
    reports_->Reachable(start_, false, reason);
    retry_.start();
}

void EventFollower::Retry() {
    if (!location_.IsServer() && !QFileInfo::exists(location_.path)) {
        Stop();
        reports_->Gone(start_,
                       QStringLiteral("the event file %1 was removed.").arg(location_.Text()));
        return;
    }
    QString error;
    bool ok = false;
    {
        BusyMark busy(*busyUntil_, kReadAnswerMs);
        ok = OpenStores(&error);
    }
    if (!ok) {
        // Nothing is reported, as LoseReach has already done so; the retry timer keeps repeating.
        CloseStores();
        return;
    }
    // Must come before the read below: if that fails, LoseReach starts this timer again, and a
    // later stop would end the retries.
    retry_.stop();
    reachable_ = true;
    poll_.start(location_.IsServer() ? kServerPingMs : kFilePollMs);
    reports_->Reachable(start_, true, QString());
    // Everything committed meanwhile.
    ReadAndReport(false);
}

} // namespace kavro::client
