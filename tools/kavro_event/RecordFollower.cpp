#include "RecordFollower.h"

#include "Command.h"
#include "EventLocation.h"
#include "LineData.h"
#include "SqlEventStore.h"
#include "ToolSupport.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace kavro::tool {

namespace {

constexpr int kFilePollMs = 250;
constexpr int kServerPingMs = 1000;
constexpr int kRetryMs = 2000;

void Note(const QString& line) {
    std::fprintf(stderr, "kavro-event: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// Follows one event: reads what is new after each change notice or poll.
class Follower {
public:
    Follower(client::EventLocation location, QString className, qint64 after)
        : location_(std::move(location)), className_(std::move(className)), after_(after) {
        timer_.setInterval(location_.IsServer() ? kServerPingMs : kFilePollMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }

    bool Start(QString* error) {
        if (!Open(error) || !PrintNew(error))
            return false;
        timer_.start();
        return true;
    }

private:
    bool Open(QString* error) {
        client::EventLocation readOnly = location_;
        readOnly.access = client::EventLocation::Access::ReadOnly;
        store_ = client::SqlEventStore::Open(readOnly, error);
        if (!store_)
            return false;
        bool unused = false;
        // A notice is handled after its signal returns: reading may drop the
        // connection that sent it.
        return store_->OthersCommitted(&unused, error) &&
               store_->Connection().Listen(
                   [this] { QTimer::singleShot(0, &timer_, [this] { Read(); }); }, error);
    }

    bool PrintNew(QString* error) {
        QList<client::ExtraRecordRow> records;
        if (!store_->ReadRecords(after_, className_, &records, error))
            return false;
        for (const client::ExtraRecordRow& record : records) {
            Print(record.className + u'\t' + client::RecordLineData(record));
            after_ = record.sequence;
        }
        return true;
    }

    void Read() {
        QString error;
        if (store_ && !PrintNew(&error))
            Lose(error);
    }

    void Tick() {
        QString error;
        if (!store_) {
            if (!Open(&error)) {
                store_.reset();
                return;
            }
            Note(QStringLiteral("the event answers again"));
            timer_.setInterval(location_.IsServer() ? kServerPingMs : kFilePollMs);
            return Read();
        }
        bool committed = false;
        if (!store_->OthersCommitted(&committed, &error))
            return Lose(error);
        if (committed)
            Read();
    }

    void Lose(const QString& reason) {
        store_.reset();
        Note(QStringLiteral("the event cannot be reached: %1; trying again").arg(reason));
        timer_.setInterval(kRetryMs);
    }

    client::EventLocation location_;
    QString className_;
    qint64 after_;
    std::unique_ptr<client::SqlEventStore> store_;
    QTimer timer_;
};

} // namespace

int FollowRecords(const QString& event, const QString& className, qint64 after) {
    QString error;
    const auto location = client::EventLocation::Parse(event, &error);
    if (!location)
        return Fail(kExitFailed, error);
    Follower follower(*location, className, after);
    if (!follower.Start(&error))
        return Fail(kExitFailed, error);
    return QCoreApplication::exec();
}

} // namespace kavro::tool
