#include "StoreThread.h"

#include <QCoreApplication>

namespace kavro::client {

StoreThread::StoreThread(std::unique_ptr<QObject> worker, const QString& name)
    : worker_(std::move(worker)) {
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
