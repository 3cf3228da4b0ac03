#pragma once

#include "store/EventLocation.h"
#include "sync/EventUpdate.h"
#include "sync/EventWriter.h"
#include "sync/StoreThread.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace kavro::client {

class EventFollower;

// What a link tells its client, on the window thread.
class EventLinkListener {
public:
    virtual ~EventLinkListener() = default;
    virtual void LinkOpened(EventUpdate update) = 0;
    // `unreachable`: the event's server could not be reached (or would not
    // let this client in), which may change by itself.
    virtual void LinkOpenFailed(const QString& reason, bool unreachable) = 0;
    virtual void LinkUpdated(EventUpdate update) = 0;
    // Whether the event can be reached changed; the reason when it cannot.
    virtual void LinkReachChanged(bool reachable, const QString& reason) = 0;
    virtual void LinkGone(const QString& reason) = 0;
};

// A client's link to its event, used on the window thread. Two store threads
// do the waiting: a follower that loads the event and reads what is new
// (EventFollower), and a writer through which the client writes (EventWriter).
// The window thread never opens a connection or waits for a read; it waits
// for a write, up to kCallWaitMs, only while the event can be reached.
//
// The event counts as out of reach when the follower says so, and also when
// one of its store calls has not answered in time: a server that accepts
// connections but stops answering is noticed within a few seconds.
class EventLink : public QObject {
public:
    static constexpr int kCallWaitMs = 8000;
    static constexpr int kWatchMs = 500;

    explicit EventLink(EventLinkListener* listener, QObject* parent = nullptr);
    ~EventLink() override;

    // Opens the event; LinkOpened or LinkOpenFailed follows.
    void Open(const EventLocation& location, const QList<FileRequest>& files);
    // Closes it; nothing more is reported of it.
    void Close();
    bool IsOpen() const { return open_; }
    bool IsReachable() const { return open_ && followerReachable_ && !stalled_; }
    QString UnreachableReason() const { return reason_; }
    // Reads what is new now (after a write of this client).
    void ReadNow();
    // Registered files changed: they are read again, and every record replayed.
    void SetFiles(const QList<FileRequest>& files);

    // Lets the follower's thread free what the window thread is done with
    // (a whole event's records), so that freeing it never holds up the
    // window; without that thread it goes here and now.
    template <class T> void FreeElsewhere(T value) {
        if (followerThread_)
            followerThread_->Post([gone = std::move(value)] {});
    }

    // Runs `job` on the writer's thread and waits for it. False (and the
    // reason) when it could not run: no event open, the event out of reach,
    // or no answer in time. True when it ran, with its result and the error
    // it set. The job captures values only.
    template <class R>
    bool Call(std::function<R(EventWriter&, QString*)> job, R* result, QString* error);

    // Runs `job` on the writer's thread without waiting for it. `done` runs
    // afterwards on the window thread, never inside this call and only while
    // `context` lives: with false and the reason when the job could not run
    // (no event open, the event out of reach), else true, its result and
    // the error it set. The job captures values only.
    template <class R>
    void CallLater(std::function<R(EventWriter&, QString*)> job, QObject* context,
                   std::function<void(bool ran, const R& result, const QString& error)> done);

private:
    class Reports;
    friend class Reports;

    void EnsureThreads();
    bool CanCall(QString* error) const;
    void Watch();
    void SetFollowerReach(bool reachable, const QString& reason);
    void NotifyReach(bool before);

    EventLinkListener* listener_;
    std::unique_ptr<Reports> reports_;
    std::shared_ptr<std::atomic<qint64>> busyUntil_;
    std::shared_ptr<std::atomic<bool>> writerStuck_;
    std::unique_ptr<StoreThread> followerThread_;
    std::unique_ptr<StoreThread> writerThread_;
    EventFollower* follower_ = nullptr;
    EventWriter* writer_ = nullptr;
    quint64 generation_ = 0;
    bool open_ = false;
    bool followerReachable_ = false;
    bool stalled_ = false;
    QString reason_;
    QTimer watch_;
};

template <class R>
void EventLink::CallLater(std::function<R(EventWriter&, QString*)> job, QObject* context,
                          std::function<void(bool, const R&, const QString&)> done) {
    QPointer<QObject> guard(context);
    QString refused;
    if (!open_ || !IsReachable()) {
        CanCall(&refused);
        QMetaObject::invokeMethod(
            this,
            [guard, done = std::move(done), refused] {
                if (guard)
                    done(false, R(), refused);
            },
            Qt::QueuedConnection);
        return;
    }
    // The link outlives every job posted to its writer (its threads finish
    // their jobs before it goes), so the answer can always be posted to it.
    EventLink* link = this;
    EventWriter* writer = writer_;
    writerThread_->Post([link, writer, guard, job = std::move(job), done = std::move(done)] {
        QString jobError;
        R value = job(*writer, &jobError);
        QMetaObject::invokeMethod(
            link,
            [guard, done, value = std::move(value), jobError] {
                if (guard)
                    done(true, value, jobError);
            },
            Qt::QueuedConnection);
    });
}

template <class R>
bool EventLink::Call(std::function<R(EventWriter&, QString*)> job, R* result, QString* error) {
    if (!CanCall(error))
        return false;
    EventWriter* writer = writer_;
    std::shared_ptr<std::atomic<bool>> stuck = writerStuck_;
    using Outcome = std::pair<R, QString>;
    const std::optional<Outcome> outcome = writerThread_->Call<Outcome>(
        [writer, stuck, job = std::move(job)] {
            QString jobError;
            R value = job(*writer, &jobError);
            stuck->store(false);
            return Outcome(std::move(value), jobError);
        },
        kCallWaitMs);
    if (!outcome) {
        writerStuck_->store(true);
        *error = QStringLiteral("the event did not answer within %1 seconds; whether the change "
                                "was saved shows once it answers again")
                     .arg(kCallWaitMs / 1000);
        return false;
    }
    *result = outcome->first;
    *error = outcome->second;
    return true;
}

} // namespace kavro::client
