#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace kavro::client {

// A thread of its own for one worker object, which runs the jobs posted to
// it one at a time, in order. Database connections live on such threads, so
// a slow or lost server never holds up the window thread.
//
// Jobs are functions that capture values (and shared state) only: a job may
// still run after the caller stopped waiting for it.
class StoreThread {
public:
    // Moves `worker` (without a parent) to a new thread and starts it.
    StoreThread(std::unique_ptr<QObject> worker, const QString& name);
    // Runs `finish` on the thread after every posted job, then ends the
    // thread; the worker is destroyed on the calling thread afterwards.
    ~StoreThread();
    StoreThread(const StoreThread&) = delete;
    StoreThread& operator=(const StoreThread&) = delete;

    QObject* Worker() const { return worker_.get(); }
    void SetFinish(std::function<void()> finish) { finish_ = std::move(finish); }

    void Post(std::function<void()> job);

    // Runs `job` on the thread and waits up to `timeoutMs` for its result;
    // nothing when the time ran out (the job still runs to its end).
    template <class R> std::optional<R> Call(std::function<R()> job, int timeoutMs) {
        auto promise = std::make_shared<std::promise<R>>();
        std::future<R> future = promise->get_future();
        Post([promise, job = std::move(job)] { promise->set_value(job()); });
        if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
            return std::nullopt;
        return future.get();
    }

private:
    QThread thread_;
    std::unique_ptr<QObject> worker_;
    std::function<void()> finish_;
};

} // namespace kavro::client
