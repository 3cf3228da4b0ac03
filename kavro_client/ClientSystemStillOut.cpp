// The count of runners still out: the event's result list, read and made on
// the writer's thread, counted there and answered on the window thread.

#include "ClientSystemImpl.h"

#include "EventWriter.h"
#include "ResultListBuilder.h"
#include "SqlEventStore.h"

namespace kavro::client {

namespace {

std::optional<int> CountOnWriter(EventWriter& writer, QString* error) {
    SqlEventStore* events = writer.Events(error);
    CardStore* cards = events ? writer.Cards(error) : nullptr;
    ResultSource source;
    if (!cards || !ReadResultSource(*events, *cards, &source, error))
        return std::nullopt;
    return CountRows(BuildResultList(source, QDateTime::currentDateTime()), ResultStatus::Active);
}

} // namespace

void ClientSystemImpl::CountStillOut() {
    if (!IsConnected()) {
        QMetaObject::invokeMethod(
            this, [this] { emit StillOutCounted(-1); }, Qt::QueuedConnection);
        return;
    }
    const quint64 connection = generation_;
    link_->CallLater<std::optional<int>>(
        [](EventWriter& writer, QString* jobError) { return CountOnWriter(writer, jobError); },
        this,
        [this, connection](bool ran, const std::optional<int>& count, const QString&) {
            emit StillOutCounted(ran && count && StillCurrent(connection) ? *count : -1);
        });
}

} // namespace kavro::client
