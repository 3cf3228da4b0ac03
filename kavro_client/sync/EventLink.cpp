/*
 * Joins the window thread to a follower and a writer, each on a store thread of its own. Open and
 * Close only post jobs to them; what the follower reports comes back as queued calls, checked
 * against the generation of the Open they belong to. Whether the event is in reach is worked out
 * from two sources, the follower's own word and a timer that looks for an overdue store call, and
 * the listener hears only when the combined answer changes.
 */
#include "sync/EventLink.h"

#include "sync/EventFollower.h"
#include "sync/EventMirror.h"

#include <QDateTime>

namespace kavro::client {

// Carries the follower's reports from its thread to the window thread,
// dropping those of an earlier Open.
class EventLink::Reports final : public FollowerReports {
public:
    explicit Reports(EventLink* link) : link_(link) {}

    // The runners and teams are made into objects, the record lines made and
    // the files decoded here, on the follower's thread; the files last, so
    // that the rows and the texts of the records are gone before a large
    // file is decoded.
    void Opened(quint64 start, EventUpdate update) override {
        PrepareMirror(&update);
        FormatRecordLines(&update);
        DecodeFiles(&update);
        Deliver(start, [update = std::move(update)](EventLink& link) mutable {
            // Set directly and not through SetFollowerReach, so that LinkOpened is the only call
            // the listener gets for the opening.
            link.followerReachable_ = true;
            link.listener_->LinkOpened(std::move(update));
        });
    }
    void OpenFailed(quint64 start, const QString& reason, bool unreachable) override {
        Deliver(start, [reason, unreachable](EventLink& link) {
            // Cleared before the listener is told, so that it finds the link closed and Deliver
            // drops what is still queued of this start.
            link.open_ = false;
            link.listener_->LinkOpenFailed(reason, unreachable);
        });
    }
    void Updated(quint64 start, EventUpdate update) override {
        // No PrepareMirror here: the changed rows stay in `changes`.
        FormatRecordLines(&update);
        DecodeFiles(&update);
        Deliver(start, [update = std::move(update)](EventLink& link) mutable {
            link.listener_->LinkUpdated(std::move(update));
        });
    }
    void Reachable(quint64 start, bool reachable, const QString& reason) override {
        Deliver(start, [reachable, reason](EventLink& link) {
            // A new connection for the writer as well, once the event is back.
            if (reachable)
                link.writerThread_->Post([writer = link.writer_] { writer->Drop(); });
            link.SetFollowerReach(reachable, reason);
        });
    }
    void Gone(quint64 start, const QString& reason) override {
        Deliver(start, [reason](EventLink& link) {
            link.open_ = false;
            link.listener_->LinkGone(reason);
        });
    }

private:
    template <class F> void Deliver(quint64 start, F&& report) {
        EventLink* link = link_;
        QMetaObject::invokeMethod(
            link,
            [link, start, report = std::forward<F>(report)]() mutable {
                // Checked when the report runs, not when it is posted, so that both members are
                // used on the window thread only. If Open made generation 1 and Close made 2, a
                // late report of 1 is dropped, even once another Open has made 3.
                if (link->open_ && start == link->generation_)
                    report(*link);
            },
            Qt::QueuedConnection);
    }

    EventLink* link_;
};

EventLink::EventLink(EventLinkListener* listener, QObject* parent)
    : QObject(parent), listener_(listener), reports_(std::make_unique<Reports>(this)),
      busyUntil_(std::make_shared<std::atomic<qint64>>(0)),
      writerStuck_(std::make_shared<std::atomic<bool>>(false)), watch_(this) {
    watch_.setInterval(kWatchMs);
    connect(&watch_, &QTimer::timeout, this, [this] { Watch(); });
}

EventLink::~EventLink() {
    open_ = false;
    if (followerThread_)
        followerThread_->SetFinish([follower = follower_] { follower->Stop(); });
    // Set before the resets below, because the destructor of StoreThread posts the job that runs
    // it. The connection is thus given up on the writer's own thread.
    if (writerThread_)
        writerThread_->SetFinish([writer = writer_] { writer->SetLocation(std::nullopt); });
    // Waits until every posted job has run. The link is still whole here, which the jobs of
    // CallLater need to post their answers to it.
    followerThread_.reset();
    writerThread_.reset();
}

void EventLink::EnsureThreads() {
    // Both threads are made together and kept after Close, so this one pointer stands for both.
    if (followerThread_)
        return;
    auto follower = std::make_unique<EventFollower>(reports_.get(), busyUntil_);
    // Taken before the move: the StoreThread owns the worker, and this pointer is good for as long
    // as that thread object.
    follower_ = follower.get();
    followerThread_ =
        std::make_unique<StoreThread>(std::move(follower), QStringLiteral("kavro-follower"));
    auto writer = std::make_unique<EventWriter>();
    writer_ = writer.get();
    writerThread_ =
        std::make_unique<StoreThread>(std::move(writer), QStringLiteral("kavro-writer"));
}

void EventLink::Open(const EventLocation& location, const QList<FileRequest>& files) {
    EnsureThreads();
    const quint64 start = ++generation_;
    open_ = true;
    followerReachable_ = false;
    stalled_ = false;
    reason_.clear();
    writerStuck_->store(false);
    // Jobs run in the order posted, so a write asked for after Open finds the new location already
    // set.
    writerThread_->Post([writer = writer_, location] { writer->SetLocation(location); });
    followerThread_->Post([follower = follower_, start, location, files] {
        follower->Start(start, location, files);
    });
    watch_.start();
}

void EventLink::Close() {
    ++generation_;
    open_ = false;
    followerReachable_ = false;
    watch_.stop();
    if (!followerThread_)
        return;
    followerThread_->Post([follower = follower_] { follower->Stop(); });
    writerThread_->Post([writer = writer_] { writer->SetLocation(std::nullopt); });
}

void EventLink::ReadNow() {
    // `open_` is set only after EnsureThreads, so the thread exists. An event out of reach is no
    // reason to refuse.
    if (open_)
        followerThread_->Post([follower = follower_] { follower->ReadNow(); });
}

void EventLink::SetFiles(const QList<FileRequest>& files) {
    if (open_)
        followerThread_->Post([follower = follower_, files] { follower->SetFiles(files); });
}

bool EventLink::CanCall(QString* error) const {
    if (!open_) {
        *error = QStringLiteral("not connected to an event");
    } else if (!IsReachable()) {
        *error = reason_.isEmpty() ? QStringLiteral("the event cannot be reached") : reason_;
    } else if (writerStuck_->load()) {
        *error = QStringLiteral("the event has not yet answered the previous change");
    } else {
        return true;
    }
    return false;
}

void EventLink::Watch() {
    const qint64 until = busyUntil_->load();
    // The follower shares this deadline, in milliseconds since 1970; 0 means there is none. With a
    // deadline of 10000, a look at 10400 finds the event stalled.
    const bool stalled = until != 0 && QDateTime::currentMSecsSinceEpoch() > until;
    if (stalled == stalled_)
        return;
    // Taken before `stalled_` changes, since IsReachable reads it.
    const bool before = IsReachable();
    stalled_ = stalled;
    if (stalled)
        reason_ = QStringLiteral("the event does not answer");
    NotifyReach(before);
}

void EventLink::SetFollowerReach(bool reachable, const QString& reason) {
    const bool before = IsReachable();
    followerReachable_ = reachable;
    if (!reachable)
        reason_ = reason;
    NotifyReach(before);
}

void EventLink::NotifyReach(bool before) {
    const bool now = IsReachable();
    // If the follower has already said the event is out of reach, a stall on top of it changes
    // nothing and is not reported.
    if (now != before && open_)
        listener_->LinkReachChanged(now, now ? QString() : reason_);
}

} // namespace kavro::client
