/*
 * Keeps the current result list of one event and raises its version when the content changes. The
 * watch calls Read with an open store; Read keeps the source it read and builds a list from it,
 * while the timer builds a fresh list from that same source at the current time, without going to
 * the store. Both paths end in Take, which drops a list that says nothing new.
 */
#include "LiveEventResults.h"

#include "CardStore.h"
#include "ResultFormats.h"
#include "ResultListBuilder.h"

#include <QDateTime>

namespace kavro::tool {

namespace {

// What a list says, for telling a change: its rows in a form without the
// time it was made, and whether it is closed.
QByteArray ContentOf(const ResultList& list) {
    QByteArray content = ResultListCsv(list);
    content += list.closed ? "closed" : "running";
    // With the readout ids, a row that now rests on another readout counts as a change even if it
    // prints the same.
    for (const ResultListPart& part : list.parts) {
        for (const ResultListRow& row : part.rows)
            content += ',' + QByteArray::number(row.readoutId);
    }
    return content;
}

} // namespace

LiveEventResults::LiveEventResults(client::EventLocation location) {
    watch_ = std::make_unique<EventWatch>(
        std::move(location),
        [this](client::SqlEventStore& store, QString* error) { return Read(store, error); });
    remake_.setInterval(kRemakeMs);
    QObject::connect(&remake_, &QTimer::timeout, [this] {
        if (source_)
            Take(client::BuildResultList(*source_, QDateTime::currentDateTime()));
    });
}

LiveEventResults::~LiveEventResults() = default;

bool LiveEventResults::Start(QString* error) {
    if (!watch_->Start(error))
        return false;
    remake_.start();
    return true;
}

bool LiveEventResults::Read(client::SqlEventStore& store, QString* error) {
    client::CardStore cards(store.SharedConnection());
    auto source = std::make_shared<client::ResultSource>();
    if (!client::ReadResultSource(store, cards, source.get(), error))
        return false;
    // Replaced only after a complete read, so after a failed one the timer goes on with the last
    // good source.
    source_ = source;
    Take(client::BuildResultList(*source_, QDateTime::currentDateTime()));
    return true;
}

void LiveEventResults::Take(ResultList list) {
    QByteArray content = ContentOf(list);
    if (current_ && content == content_)
        return;
    content_ = std::move(content);
    current_ = std::make_shared<const ResultList>(std::move(list));
    // List and version are in place before the callback runs, so it already sees the new state.
    ++version_;
    if (changed_)
        changed_();
}

} // namespace kavro::tool
