/*
 * Turns an event's stored records into tab-separated UTF-8 lines, reading them page by page in
 * sequence. WatchEvent gets the same loop as a callback that keeps its own position between calls.
 */
#include "events/RecordFollower.h"

#include "ToolSupport.h"
#include "events/EventWatch.h"
#include "text/LineData.h"

#include <utility>

namespace kavro::tool {

namespace {
constexpr int kRecordsPerPage = 4096;
} // namespace

bool PrintRecordsAfter(client::EventStore& store, const QString& className, qint64* after,
                       QString* error) {
    for (;;) {
        QList<client::ExtraRecordRow> page;
        if (!store.ReadRecordPage(*after, className, kRecordsPerPage, &page, error))
            return false;
        QByteArray lines;
        for (const client::ExtraRecordRow& record : std::as_const(page)) {
            lines += (record.className + u'\t' + client::RecordLineData(record)).toUtf8();
            lines += '\n';
        }
        PrintBytes(lines);
        // Moves on only after printing, so a failed later read resumes behind the last printed
        // page.
        if (!page.isEmpty())
            *after = page.last().sequence;
        // A full page may have more behind it: 5000 records take two reads, exactly 4096 take a
        // second, empty one.
        if (page.size() < kRecordsPerPage)
            return true;
    }
}

// The backlog is printed as it is read, then each new record as it comes.
int FollowRecords(const QString& event, const QString& className, qint64 after) {
    return WatchEvent(event,
                      [className, after](client::SqlEventStore& store, QString* error) mutable {
                          return PrintRecordsAfter(store, className, &after, error);
                      });
}

} // namespace kavro::tool
