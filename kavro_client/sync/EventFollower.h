#pragma once

#include "store/EventLocation.h"
#include "sync/EventUpdate.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kavro::client {

class CardStore;
class SqlEventStore;

// What a follower reports, called on the follower's thread with the number
// that its Start was given.
class FollowerReports {
public:
    virtual ~FollowerReports() = default;
    virtual void Opened(quint64 start, EventUpdate update) = 0;
    // `unreachable`: the event's server could not be reached (or would not
    // let this client in), which may change by itself.
    virtual void OpenFailed(quint64 start, const QString& reason, bool unreachable) = 0;
    virtual void Updated(quint64 start, EventUpdate update) = 0;
    // The event cannot be reached (with the reason), or can again.
    virtual void Reachable(quint64 start, bool reachable, const QString& reason) = 0;
    // The event is gone for good (its file was removed).
    virtual void Gone(quint64 start, const QString& reason) = 0;
};

// Follows one event on a thread of its own: opens it and reads it whole,
// then reads only what is new whenever another connection has committed
// (an event file is asked four times a second; a server database sends a
// change notice, and is asked once a second whether it still answers). When
// the event cannot be reached it reports so, tries again every two seconds,
// and once back reads everything it missed.
//
// `busyUntil` holds, while a store call runs, the time (ms since the epoch)
// by which it should have answered, else 0: the window thread uses it to
// notice a server that stopped answering.
class EventFollower : public QObject {
public:
    static constexpr int kFilePollMs = 250;
    static constexpr int kServerPingMs = 1000;
    static constexpr int kRetryMs = 2000;
    static constexpr int kPingAnswerMs = 3000;
    static constexpr int kReadAnswerMs = 60000;

    EventFollower(FollowerReports* reports, std::shared_ptr<std::atomic<qint64>> busyUntil);
    ~EventFollower() override;

    // These run on the follower's thread.
    void Start(quint64 start, const EventLocation& location, const QList<FileRequest>& files);
    void ReadNow();
    // Registered files changed: read them again and replay every record.
    void SetFiles(const QList<FileRequest>& files);
    void Stop();

private:
    class BusyMark;

    bool OpenStores(QString* error, bool* unreachable = nullptr);
    void CloseStores();
    bool ReadFiles(QList<FileContent>* files, QString* error);
    bool ReadUpdate(EventUpdate* update, bool reload, QString* error);
    void Poll();
    void ReadAndReport(bool reload);
    void LoseReach(const QString& reason);
    void Retry();

    FollowerReports* reports_;
    quint64 start_ = 0;
    std::shared_ptr<std::atomic<qint64>> busyUntil_;
    EventLocation location_;
    QList<FileRequest> files_;
    std::unique_ptr<SqlEventStore> events_;
    std::unique_ptr<CardStore> cards_;
    StoreMarks marks_;
    qint64 lastReadout_ = 0;
    qint64 lastCardRead_ = 0;
    qint64 lastCardChange_ = 0;          // the card side's changes seen
    std::optional<ScoreSide> scoreSide_; // as last delivered
    bool reachable_ = false;
    QTimer poll_;
    QTimer retry_;
};

} // namespace kavro::client
