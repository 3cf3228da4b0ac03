#pragma once

#include "ResultList.h"
#include "results/ResultIndex.h"
#include "results/ResultListBuilder.h"
#include "store/CardStore.h"

#include <QHash>
#include <QString>

#include <set>
#include <utility>

namespace kavro::client {

class SqlEventStore;

// A card event's result list kept current while the event changes, for
// whatever follows an event with a list (results --watch, the station's
// result window, a live result service). The first Read reads the event
// whole; each later one reads only what changed since the one before (the
// runners that changed, new readouts and Score-O results, the card side's
// changes) and places again only the rows of the runners that the changes
// touch, in their course or in the Score-O list. A commit that touches
// nothing of the list (an operation log line, an entry record) costs a look
// at the event's revision and the card side's marks. The list is always the
// one BuildResultList makes of the event as it is now.
//
// An event older than the card side's changes, a change of the courses or
// of the score course, and changes of very many runners at once make the
// list anew (the first two read the event whole again).
class LiveResultList {
public:
    // Brings the list up to date with the event (the same event as before,
    // or it is read whole); false and the reason when the event cannot be
    // read, and the list is read whole the next time.
    bool Read(SqlEventStore& events, CardStore& cards, QString* error);
    // Places again the rows of the runners without a readout whose start
    // time has come since (not started yet, then still out); a Read does
    // the same. True when that changed the list.
    bool Advance();
    // Runners without a readout count as not started whatever the event
    // says (results --final); set before the first Read.
    void SetFinal(bool final);

    const ResultList& List() const { return list_; }
    // What the list is made from, as it stands.
    const ResultIndex& Index() const { return index_; }
    // Whether the last Read changed the list (a whole read always does);
    // its time of preparation is then that of the Read.
    bool Changed() const { return changed_; }
    // Whether the last Read read the event whole.
    bool ReadWhole() const { return whole_; }

private:
    // What changed since the marks, read in one snapshot.
    struct Changes {
        qint64 revision = 0;
        QString eventName;
        CardMarks marks;
        QList<RunnerRow> runners;
        QList<StoredReadout> readouts;
        QList<ScoreResultRow> scoreResults;
        bool scoreResultsRead = false;
        qint64 scoreResultCount = 0; // when they were read
        QHash<qint64, std::optional<FootResultRow>> footResults;
        QHash<int, std::optional<QString>> runnerCourses;
        QHash<int, double> runnerStarts;
        QHash<int, std::optional<ManualScore>> manual;
        std::optional<QList<CourseRow>> courses;
        std::optional<ScoreCourse> scoreCourse;
        QString raceClosedAt;
        bool tooMany = false; // read the event whole instead
    };

    bool ReadEverything(SqlEventStore& events, CardStore& cards, QString* error);
    bool ReadChanges(SqlEventStore& events, CardStore& cards, Changes* changes, QString* error);
    bool ReadCardChanges(CardStore& cards, Changes* changes, QString* error);
    // Applies the changes to the index; the runners whose rows they touch.
    void Apply(const Changes& changes, QSet<int>* touched, bool* remake);
    void Remake();
    void PlaceAgain(const QSet<int>& touched, const ListTime& at);
    void PlaceStarted(const ListTime& at);
    // Keeps the runners whose rows wait for their start time.
    void NoteRow(int runner, const ResultListRow* row);
    void NoteChanged();

    QString location_;
    bool built_ = false;
    bool keepsChanges_ = false;
    qint64 revision_ = 0;
    CardMarks marks_;
    ResultIndex index_;
    ResultList list_;
    QHash<int, qsizetype> partOfRunner_; // the part each listed runner's row is in
    // The runners not started yet, by start time.
    std::set<std::pair<double, int>> waiting_;
    QHash<int, double> waitingStart_;
    int schemaVersion_ = 0;
    bool final_ = false;
    bool changed_ = false;
    bool whole_ = false;
};

} // namespace kavro::client
