// The count of runners still out: the event's result list, kept current on
// the writer's thread (the list the result window is prepared from),
// counted there and answered on the window thread.

#include "impl/ClientSystemImpl.h"

#include "results/LiveResultList.h"
#include "results/ResultListBuilder.h"
#include "store/SqlEventStore.h"
#include "sync/EventWriter.h"

namespace kavro::client {

namespace {

std::optional<int> CountOnWriter(EventWriter& writer, LiveResultList& live, QString* error) {
    SqlEventStore* events = writer.Events(error);
    CardStore* cards = events ? writer.Cards(error) : nullptr;
    if (!cards || !live.Read(*events, *cards, error))
        return std::nullopt;
    return CountRows(live.List(), ResultStatus::Active);
}

} // namespace

void ClientSystemImpl::CountStillOut() {
    if (!IsConnected()) {
        QMetaObject::invokeMethod(
            this, [this] { emit StillOutCounted(-1); }, Qt::QueuedConnection);
        return;
    }
    const quint64 connection = connection_.Generation();
    connection_.Link().CallLater<std::optional<int>>(
        [live = liveResults_](EventWriter& writer, QString* jobError) {
            return CountOnWriter(writer, *live, jobError);
        },
        this,
        [this, connection](bool ran, const std::optional<int>& count, const QString&) {
            emit StillOutCounted(ran && count && StillCurrent(connection) ? *count : -1);
        });
}

} // namespace kavro::client
