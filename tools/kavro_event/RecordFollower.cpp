/*
 * Gives WatchEvent a callback that reads the records past a position and prints each as class
 * name, tab and data.
 */
#include "RecordFollower.h"

#include "EventWatch.h"
#include "LineData.h"
#include "ToolSupport.h"

namespace kavro::tool {

int FollowRecords(const QString& event, const QString& className, qint64 after) {
    return WatchEvent(event,
                      [className, after](client::SqlEventStore& store, QString* error) mutable {
                          QList<client::ExtraRecordRow> records;
                          if (!store.ReadRecords(after, className, &records, error))
                              return false;
                          for (const client::ExtraRecordRow& record : records) {
                              Print(record.className + u'\t' + client::RecordLineData(record));
                              // The mutable lambda keeps its own `after` between calls. Advancing
                              // it per printed record makes the next read continue behind the last
                              // one printed.
                              after = record.sequence;
                          }
                          return true;
                      });
}

} // namespace kavro::tool
