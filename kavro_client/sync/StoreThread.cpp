#include "sync/StoreThread.h"

#include <QCoreApplication>

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kavro::client {

namespace {

// A store thread reads what a whole event holds and hands it over to the
// thread that keeps it. glibc gives every thread a heap of its own, so what
// the store thread read and then freed (rows, records, decoded text) would
// stay in its heap, adding to the size of the process without being of use
// to the thread that keeps the event (about 15 MB on a large event). With one
// heap for the process, the freed memory is used again by every thread.
void ShareOneHeap() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_ARENA_MAX, 1); });
#endif
}

} // namespace

StoreThread::StoreThread(std::unique_ptr<QObject> worker, const QString& name)
    : worker_(std::move(worker)) {
    ShareOneHeap();
    thread_.setObjectName(name);
    worker_->moveToThread(&thread_);
    thread_.start();
}

StoreThread::~StoreThread() {
    QThread* home = QThread::currentThread();
    QObject* worker = worker_.get();
    // The last job: the worker's own clean-up, then the worker goes back to
    // this thread so it can be destroyed here once the thread has ended.
    Post([this, worker, home] {
        if (finish_)
            finish_();
        worker->moveToThread(home);
        thread_.quit();
    });
    thread_.wait();
}

void StoreThread::Post(std::function<void()> job) {
    QMetaObject::invokeMethod(worker_.get(), std::move(job), Qt::QueuedConnection);
}

} // namespace kavro::client
