/*
 * Keeps one read-only store open and runs the reader after opening it, on a server's notice and
 * when a poll finds a commit. A single timer serves two states: with a store it polls, without one
 * it tries to reopen. Lose() and a successful Tick() switch between them and change the interval.
 * Nothing happens between calls unless the Qt event loop runs.
 */
#include "events/EventWatch.h"

#include "Command.h"
#include "ToolSupport.h"

#include <QCoreApplication>

#include <cstdio>

namespace kavro::tool {

namespace {

constexpr int kFilePollMs = 250;
constexpr int kServerPingMs = 1000;
constexpr int kRetryMs = 2000;

void Note(const QString& line) {
    std::fprintf(stderr, "kavro-event: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

EventWatch::EventWatch(client::EventLocation location, Reader read)
    : location_(std::move(location)), read_(std::move(read)) {
    timer_.setInterval(PollMs());
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

int EventWatch::PollMs() const {
    return location_.IsServer() ? kServerPingMs : kFilePollMs;
}

// A failure here leaves the timer stopped, so there is no retry: only an event that was read once
// is followed through later failures.
bool EventWatch::Start(QString* error) {
    if (!Open(error) || !read_(*store_, error))
        return false;
    timer_.start();
    return true;
}

bool EventWatch::Open(QString* error) {
    client::EventLocation readOnly = location_;
    readOnly.access = client::EventLocation::Access::ReadOnly;
    store_ = client::SqlEventStore::Open(readOnly, error);
    if (!store_)
        return false;
    // The answer is dropped because both callers of Open read everything new right afterwards.
    bool unused = false;
    // A notice is handled after its signal returns: reading may drop the
    // connection that sent it.
    return store_->OthersCommitted(&unused, error) &&
           store_->Connection().Listen(
               [this] { QTimer::singleShot(0, &timer_, [this] { Read(); }); }, error);
}

// A deferred notice can arrive after the store was lost, hence the test.
void EventWatch::Read() {
    QString error;
    if (store_ && !read_(*store_, &error))
        Lose(error);
}

void EventWatch::Tick() {
    QString error;
    if (!store_) {
        if (!Open(&error)) {
            // Open can fail after store_ was set; left in place, it would look connected at the
            // next tick. The error goes unprinted, as Lose has already reported the loss.
            store_.reset();
            return;
        }
        Note(QStringLiteral("the event answers again"));
        timer_.setInterval(PollMs());
        return Read();
    }
    bool committed = false;
    if (!store_->OthersCommitted(&committed, &error))
        return Lose(error);
    if (committed)
        Read();
}

void EventWatch::Lose(const QString& reason) {
    store_.reset();
    Note(QStringLiteral("the event cannot be reached: %1; trying again").arg(reason));
    // The running timer goes on at the slower pace until Tick reopens the event.
    timer_.setInterval(kRetryMs);
}

int WatchEvent(const QString& event, EventWatch::Reader read) {
    QString error;
    const auto location = client::EventLocation::Parse(event, &error);
    if (!location) // a URL that is refused: a wrong command line
        return Fail(kExitUsage, error);
    EventWatch watch(*location, std::move(read));
    // The watch lives on this stack frame, which lasts as long as exec() runs.
    if (!watch.Start(&error))
        return Fail(kExitFailed, error);
    return QCoreApplication::exec();
}

} // namespace kavro::tool
