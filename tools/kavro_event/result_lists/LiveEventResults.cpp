/*
 * Keeps one event's result list as a shared, unchangeable snapshot. Two paths feed it: the watch
 * calls Read when it has a store to read, and a timer lets start times take effect between
 * commits. Both end in Take, which replaces the snapshot, raises the version and calls the
 * listener, but drops a list whose content is the same.
 */
#include "result_lists/LiveEventResults.h"

#include "result_lists/ResultFormats.h"
#include "store/CardStore.h"

#include <QDateTime>

namespace kavro::tool {

namespace {

// What a list says, for telling a change: its rows in a form without the
// time it was made, and whether it is closed.
QByteArray ContentOf(const ResultList& list) {
    QByteArray content = ResultListCsv(list);
    content += list.closed ? "closed" : "running";
    for (const ResultListPart& part : list.parts) {
        // Readout ids count as content, so a new id makes a new version even when the CSV text
        // stays the same.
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
    starts_.setInterval(kStartsCheckMs);
    QObject::connect(&starts_, &QTimer::timeout, [this] {
        if (current_ && live_.Advance())
            Take(live_.List());
    });
}

LiveEventResults::~LiveEventResults() = default;

bool LiveEventResults::Start(QString* error) {
    if (!watch_->Start(error))
        return false;
    starts_.start();
    return true;
}

bool LiveEventResults::Read(client::SqlEventStore& store, QString* error) {
    client::CardStore cards(store.SharedConnection());
    if (!live_.Read(store, cards, error))
        return false;
    if (!current_ || live_.Changed())
        Take(live_.List());
    return true;
}

void LiveEventResults::Take(const ResultList& list) {
    QByteArray content = ContentOf(list);
    if (current_ && content == content_)
        return;
    content_ = std::move(content);
    // A new object each time: whoever holds the earlier pointer keeps an unchanged list.
    current_ = std::make_shared<const ResultList>(list);
    ++version_;
    if (changed_)
        changed_();
}

} // namespace kavro::tool
