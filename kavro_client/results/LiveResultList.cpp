/*
 * Keeps a result list in step with its event by reading what lies beyond remembered marks and
 * placing again the rows this touches. Read either takes in the whole event or goes through
 * ReadChanges and Apply, then Remake or PlaceAgain, and last PlaceStarted; Advance does just that
 * last step. The index holds the facts and list_ the rows made from them, while partOfRunner_,
 * waiting_ and waitingStart_ describe those rows and must change with them. A failed read clears
 * built_, so the next Read starts afresh.
 */
#include "results/LiveResultList.h"

#include "results/ResultListBuilder.h"
#include "store/SqlEventStore.h"
#include "store/SqlSchema.h"

#include <QDateTime>

#include <limits>
#include <utility>

namespace kavro::client {

namespace {

// More changed rows of the card side than this are read whole; more touched
// runners than this make the list anew rather than placing each row again.
constexpr qsizetype kMostChangedRows = 2000;
constexpr qsizetype kMostTouchedRunners = 64;

// Reads the row of `key` into the hash, unless it is read already.
template <typename Hash, typename Key, typename Read>
bool ReadOnce(Hash* hash, const Key& key, const Read& read) {
    // The entry is created before the read fills it, so a failed read leaves a default value in
    // the hash. That does no harm because the caller then gives up the whole set of changes.
    return hash->contains(key) || read(key, &(*hash)[key]);
}

} // namespace

bool LiveResultList::Read(SqlEventStore& events, CardStore& cards, QString* error) {
    changed_ = false;
    whole_ = false;
    // Changes can be followed only on top of a complete list of the same event, and only if its
    // schema records them.
    if (!built_ || !keepsChanges_ || events.Location() != location_)
        return ReadEverything(events, cards, error);
    SqlConnection& connection = events.Connection();
    Changes changes;
    if (!connection.BeginRead(error))
        return built_ = false;
    const bool ok = ReadChanges(events, cards, &changes, error);
    // Finish comes first in the condition because the read has to be ended whether it went well or
    // not.
    if (!connection.Finish(ok, error) || !ok)
        return built_ = false;
    // The read begun above is finished by now, as ReadEverything begins one of its own.
    if (changes.tooMany)
        return ReadEverything(events, cards, error);
    QSet<int> touched;
    bool remake = false;
    Apply(changes, &touched, &remake);
    // Results the event no longer holds (none goes but for a newer one):
    // the event is read whole.
    if (changes.scoreResultsRead && changes.scoreResultCount != index_.ScoreResultCount())
        return ReadEverything(events, cards, error);
    // One moment serves both placing steps, so a start time that comes due between them is not
    // judged in two ways.
    const ListTime at = ListTimeOf(index_, QDateTime::currentDateTime());
    // With exactly 64 touched runners the rows are still placed one by one; 65 make the list anew.
    if (remake || touched.size() > kMostTouchedRunners)
        Remake();
    else if (!touched.isEmpty())
        PlaceAgain(touched, at);
    // Start times come due without any change in the event, so this step runs even when nothing
    // was touched.
    PlaceStarted(at);
    return true;
}

bool LiveResultList::Advance() {
    changed_ = false;
    whole_ = false;
    if (built_)
        PlaceStarted(ListTimeOf(index_, QDateTime::currentDateTime()));
    return changed_;
}

void LiveResultList::SetFinal(bool final) {
    // Kept here as well as in the index, because ReadEverything makes a new index and passes the
    // flag on through the source.
    final_ = final;
    index_.SetFinal(final);
}

bool LiveResultList::ReadEverything(SqlEventStore& events, CardStore& cards, QString* error) {
    // Cleared first, so that after any failing return below the next Read comes back here instead
    // of building on a half-read state.
    built_ = false;
    EventHeader header;
    // The header read stands alone: it reads the schema version too.
    if (!events.ReadHeader(&header, error))
        return false;
    SqlConnection& connection = events.Connection();
    if (!connection.BeginRead(error))
        return false;
    ResultSource source;
    qint64 revision = 0;
    QString name;
    QList<RunnerRow> none;
    CardMarks marks;
    const bool card = header.schemaVersion >= kCardSchemaVersion;
    // ReadRunnersSince is called for the revision it reports, and its rows are not used. Revision
    // and marks are read together with the source, so the next Read carries on exactly where this
    // one ended.
    const bool ok = ReadResultSourceIn(events, cards, header.schemaVersion, &source, error) &&
                    events.ReadRunnersSince(std::numeric_limits<qint64>::max(), &revision, &name,
                                            &none, error) &&
                    (!card || cards.ReadCardMarks(&marks, error));
    if (!connection.Finish(ok, error) || !ok)
        return false;
    source.eventName = header.name;
    source.final = final_;
    location_ = events.Location();
    schemaVersion_ = header.schemaVersion;
    keepsChanges_ = header.schemaVersion >= kCardChangesSchemaVersion;
    revision_ = revision;
    marks_ = marks;
    index_ = ResultIndex(source);
    Remake();
    // Set only once the index, the marks and the list all belong to the same read.
    built_ = true;
    whole_ = true;
    return true;
}

bool LiveResultList::ReadChanges(SqlEventStore& events, CardStore& cards, Changes* changes,
                                 QString* error) {
    if (!events.ReadRunnersSince(revision_, &changes->revision, &changes->eventName,
                                 &changes->runners, error) ||
        !cards.ReadCardMarks(&changes->marks, error))
        return false;
    // Read each time, as no mark is checked for it; Apply finds out whether it differs.
    if (!cards.ReadRaceClosed(schemaVersion_, &changes->raceClosedAt, error))
        return false;
    const CardMarks& now = changes->marks;
    if (now.readout > marks_.readout &&
        !cards.ReadReadouts(marks_.readout, &changes->readouts, error))
        return false;
    // A mark that went back counts as a change too, unlike the test for readouts above. The count
    // lets Read notice results that are gone: if the index held 10, two are added and the event
    // counts 11, then 12 against 11 leads to a whole read.
    changes->scoreResultsRead = now.scoreResult != marks_.scoreResult;
    if (changes->scoreResultsRead &&
        (!cards.ReadScoreResultsAfter(marks_.scoreResult, &changes->scoreResults, error) ||
         !cards.CountScoreResults(&changes->scoreResultCount, error)))
        return false;
    if (now.change > marks_.change && !ReadCardChanges(cards, changes, error))
        return false;
    // Too many rows are not an error: the function still returns true, and Read drops the changes
    // and reads the event whole. ReadCardChanges may have set the flag already.
    changes->tooMany = changes->tooMany || changes->runners.size() > kMostChangedRows ||
                       changes->readouts.size() > kMostChangedRows ||
                       changes->scoreResults.size() > kMostChangedRows;
    return true;
}

// Each changed row is read as it is now, once however often it changed.
bool LiveResultList::ReadCardChanges(CardStore& cards, Changes* changes, QString* error) {
    QList<CardChange> list;
    if (!cards.ReadCardChanges(marks_.change, &list, error))
        return false;
    // Checked before the rows themselves are fetched, since the whole read that follows would
    // fetch them again.
    if (list.size() > kMostChangedRows) {
        changes->tooMany = true;
        return true;
    }
    for (const CardChange& change : std::as_const(list)) {
        bool ok = true;
        switch (change.kind) {
        case CardChange::Kind::FootResult:
            ok = ReadOnce(&changes->footResults, change.item, [&](qint64 readout, auto* out) {
                return cards.ReadFootResult(readout, out, error);
            });
            break;
        case CardChange::Kind::RunnerCourse:
            // Here and in the next two cases the item is a runner number, which the hashes keep as
            // an int; for a foot result it is the readout.
            ok = ReadOnce(
                &changes->runnerCourses, static_cast<int>(change.item),
                [&](int runner, auto* out) { return cards.ReadRunnerCourse(runner, out, error); });
            break;
        case CardChange::Kind::RunnerStart:
            ok = ReadOnce(
                &changes->runnerStarts, static_cast<int>(change.item),
                [&](int runner, auto* out) { return cards.ReadRunnerStart(runner, out, error); });
            break;
        case CardChange::Kind::Manual:
            ok = ReadOnce(
                &changes->manual, static_cast<int>(change.item),
                [&](int runner, auto* out) { return cards.ReadManual(runner, out, error); });
            break;
        case CardChange::Kind::Courses:
            // The filled optional doubles as the mark that the courses are read, so several course
            // changes cost one read. Apply tells from the same optional that the list must be made
            // anew.
            if (!changes->courses) {
                changes->courses.emplace();
                ok = cards.ReadCourses(&*changes->courses, error);
            }
            break;
        case CardChange::Kind::ScoreCourse:
            if (!changes->scoreCourse) {
                changes->scoreCourse.emplace();
                ok = cards.ReadScoreCourse(&*changes->scoreCourse, error);
            }
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Runners first (the cards' runners), then the readouts (the results'
// cards), then the results and the rest of the card side.
void LiveResultList::Apply(const Changes& changes, QSet<int>* touched, bool* remake) {
    revision_ = changes.revision;
    marks_ = changes.marks;
    // The name is part of no row, so it is copied straight into the list and no runner is touched.
    if (changes.eventName != index_.EventName()) {
        index_.SetEventName(changes.eventName);
        list_.eventName = changes.eventName;
        NoteChanged();
    }
    for (const RunnerRow& runner : changes.runners)
        index_.SetRunner(runner, touched);
    for (const StoredReadout& readout : changes.readouts)
        index_.AddReadout(readout, touched);
    for (const ScoreResultRow& row : changes.scoreResults)
        index_.AddScoreResult(row, touched);
    for (auto it = changes.footResults.cbegin(); it != changes.footResults.cend(); ++it)
        index_.SetFootResult(it.key(), it.value(), touched);
    for (auto it = changes.runnerCourses.cbegin(); it != changes.runnerCourses.cend(); ++it)
        index_.SetRunnerCourse(it.key(), it.value(), touched);
    for (auto it = changes.runnerStarts.cbegin(); it != changes.runnerStarts.cend(); ++it)
        index_.SetRunnerStart(it.key(), it.value(), touched);
    for (auto it = changes.manual.cbegin(); it != changes.manual.cend(); ++it)
        index_.SetManual(it.key(), it.value(), touched);
    // The setter names no touched runners, so the list has to be made again from the index. The
    // same holds for the score course.
    if (changes.courses) {
        index_.SetCourses(*changes.courses);
        *remake = true;
    }
    if (changes.scoreCourse) {
        index_.SetScoreCourse(*changes.scoreCourse);
        *remake = true;
    }
    // Closing the race (or opening it again) changes every runner without
    // a readout.
    if (index_.SetRaceClosed(changes.raceClosedAt))
        *remake = true;
    // A change from Foot-O to Score-O or back makes the list anew.
    const bool score = list_.kind == ResultList::Kind::Score;
    // The list still has the kind it was built with, while the index already holds the new
    // courses, so the two can be compared here.
    if (index_.IsScoreEvent() != score)
        *remake = true;
}

void LiveResultList::Remake() {
    list_ = BuildResultList(index_, QDateTime::currentDateTime());
    // The lookups describe the old rows: part numbers and start times kept from them would send
    // later changes to the wrong place.
    partOfRunner_.clear();
    waiting_.clear();
    waitingStart_.clear();
    for (qsizetype part = 0; part < list_.parts.size(); ++part)
        for (const ResultListRow& row : std::as_const(list_.parts[part].rows)) {
            partOfRunner_.insert(row.runnerNumber, part);
            NoteRow(row.runnerNumber, &row);
        }
    changed_ = true;
}

// Each touched runner's row leaves the part it was in and goes where it
// belongs now, if anywhere.
void LiveResultList::PlaceAgain(const QSet<int>& touched, const ListTime& at) {
    const RankKey key = RankKeyOf(index_);
    for (const int runner : touched) {
        const std::optional<std::pair<qsizetype, ResultListRow>> row =
            RunnerResultRow(index_, runner, at);
        NoteRow(runner, row ? &row->second : nullptr);
        // The value -1 stands for a runner that had no row so far.
        const qsizetype before = partOfRunner_.value(runner, -1);
        // A runner going from part 0 to part 2 is first taken out of part 0 by the null row and
        // then put into part 2. If the part stays the same, the call below does the replacing
        // alone.
        if (before >= 0 && (!row || row->first != before))
            ReplaceRunnerRow(&list_.parts[before].rows, runner, nullptr, key);
        if (row) {
            ReplaceRunnerRow(&list_.parts[row->first].rows, runner, &row->second, key);
            partOfRunner_.insert(runner, row->first);
        } else {
            partOfRunner_.remove(runner);
        }
        // A runner listed neither before nor now leaves the list as it was, so it is not marked as
        // changed.
        if (before >= 0 || row)
            NoteChanged();
    }
}

void LiveResultList::PlaceStarted(const ListTime& at) {
    // The runners are collected before any is placed, because PlaceAgain erases from waiting_
    // through NoteRow, which would invalidate the iterator. The set is sorted by start time, so
    // the loop can stop early: with starts at 10.0, 10.5 and 11.0 and now at 10.5, it takes the
    // first two.
    QSet<int> started;
    for (auto it = waiting_.cbegin(); it != waiting_.cend() && it->first <= at.now; ++it)
        started.insert(it->second);
    if (!started.isEmpty())
        PlaceAgain(started, at);
}

void LiveResultList::NoteRow(int runner, const ResultListRow* row) {
    // The old entry is removed under the start time it was filed with, which may differ from the
    // row's present one; waitingStart_ exists to remember it. The set is cleaned first because
    // start points into the hash.
    if (const auto start = waitingStart_.constFind(runner); start != waitingStart_.cend()) {
        waiting_.erase({*start, runner});
        waitingStart_.erase(start);
    }
    // A null row or another status just leaves the runner out of the waiting set.
    if (row && row->status == ResultStatus::Inactive) {
        waiting_.insert({row->startTime, runner});
        waitingStart_.insert(runner, row->startTime);
    }
}

void LiveResultList::NoteChanged() {
    // The first change of a Read or Advance sets the time, and further ones keep it. After a
    // Remake changed_ is set already, and the list keeps what BuildResultList gave it.
    if (!changed_)
        list_.prepared = QDateTime::currentDateTime();
    changed_ = true;
}

} // namespace kavro::client
