#pragma once

#include "ResultList.h"
#include "events/EventWatch.h"
#include "results/LiveResultList.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace kavro::tool {

// The current result list of one event, kept current while the event is
// followed (the follower of results --watch and records --follow: each
// commit of another connection, a file polled four times a second, a server
// by its change notices): each commit changes only the rows it touches
// (LiveResultList), and a start time that comes sends its runner out. It
// says when the list changed; a commit
// that leaves the list as it was (the same rows, places, times and points)
// changes nothing. This is the one place the service gets its lists from.
class LiveEventResults {
public:
    // How often it looks whether a runner's start time has come.
    static constexpr int kStartsCheckMs = 1000;

    explicit LiveEventResults(client::EventLocation location);
    ~LiveEventResults();
    LiveEventResults(const LiveEventResults&) = delete;
    LiveEventResults& operator=(const LiveEventResults&) = delete;

    // Opens the event read-only and makes the first list; false and the
    // reason when that fails.
    bool Start(QString* error);

    // The list as it stands (never null once started).
    std::shared_ptr<const ResultList> Current() const { return current_; }
    // Counts the changes of the list, from 1 for the first.
    quint64 Version() const { return version_; }

    // Called after each change of the list.
    void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    bool Read(client::SqlEventStore& store, QString* error);
    void Take(const ResultList& list);

    std::unique_ptr<EventWatch> watch_;
    std::shared_ptr<const ResultList> current_;
    QByteArray content_; // what the current list says, without its time stamp
    quint64 version_ = 0;
    // The event's list, kept current from what each commit changed and
    // as start times come.
    client::LiveResultList live_;
    QTimer starts_;
    std::function<void()> changed_;
};

} // namespace kavro::tool
