/*
 * Keeps the rows of runners, readouts and score results in lists from which nothing is taken out,
 * and finds them through hashes that hold positions in those lists. The constructor fills the
 * hashes from a source; after that the setters change the data and its hashes together, and those
 * that take a set add the affected runner numbers to it without clearing it. A readout belongs to
 * a runner through its card number, but a stored result can assign it otherwise, so the readers at
 * the end join several hashes to settle which readout or result counts.
 */
#include "results/ResultIndex.h"

#include <algorithm>
#include <utility>

namespace kavro::client {

namespace {

// Keeps the list ascending, which lets RunnerOfCard take first() as the lowest number: 30 put into
// {12, 41} gives {12, 30, 41}. A number already in the list would be entered twice, so callers
// take the old entry out first.
template <typename Few> void InsertSorted(Few* numbers, int number) {
    numbers->insert(std::lower_bound(numbers->begin(), numbers->end(), number), number);
}

// Takes one value out and drops the key together with its last value. PendingScoreReadout depends
// on that: it asks scoreOfReadout_ only whether the key exists, so an empty list left behind would
// make a readout look as if it still had a result.
template <typename Hash, typename Key, typename Value>
void RemoveValue(Hash* hash, const Key& key, const Value& value) {
    const auto it = hash->find(key);
    if (it == hash->end())
        return;
    it->removeOne(value);
    if (it->isEmpty())
        hash->erase(it);
}

} // namespace

// The source's rows go in as they are: none of them replaces another, and
// nobody is told what they touch.
ResultIndex::ResultIndex(const ResultSource& source)
    : eventName_(source.eventName), runnerRows_(source.runners), readoutRows_(source.readouts),
      scoreRows_(source.scoreResults), scoreGone_(static_cast<std::size_t>(scoreRows_.size())),
      scoreCount_(scoreRows_.size()), runnerCourses_(source.runnerCourses), side_(source.scoreSide),
      raceClosedAt_(source.raceClosedAt), final_(source.final) {
    // scoreGone_ and scoreCount_ were initialised from scoreRows_, so scoreRows_ must stay
    // declared before them in the class.
    runnerAt_.reserve(runnerRows_.size());
    cardHolders_.reserve(runnerRows_.size());
    for (qsizetype i = 0; i < runnerRows_.size(); ++i)
        AddRunnerAt(i);
    readoutAt_.reserve(readoutRows_.size());
    readoutsOfCard_.reserve(readoutRows_.size());
    for (qsizetype i = 0; i < readoutRows_.size(); ++i)
        IndexReadoutAt(i);
    scoreOfReadout_.reserve(scoreRows_.size());
    scoreOfRunner_.reserve(scoreRows_.size());
    for (qsizetype i = 0; i < scoreRows_.size(); ++i)
        IndexScoreRowAt(i);
    // Foot results go through the normal setter, so of two for one readout the later one stays.
    // The set is here only because the setter writes to it.
    QSet<int> ignored;
    for (const FootResultRow& row : source.footResults)
        SetFootResult(row.readout, row, &ignored);
    SetCourses(source.courses);
}

bool ResultIndex::SetRaceClosed(const QString& closedAt) {
    if (closedAt == raceClosedAt_)
        return false;
    raceClosedAt_ = closedAt;
    return true;
}

// The runner at the position takes the place of any before it with its number.
void ResultIndex::AddRunnerAt(qsizetype position) {
    const RunnerRow& row = runnerRows_.at(position);
    // Readers follow runnerAt_, so a replaced row stays in the list but is no longer reached;
    // ForEachRunner skips it because its position differs from the one stored here. Its card must
    // be released too, or the number would go on holding it.
    const auto old = runnerAt_.constFind(row.number);
    if (old != runnerAt_.cend()) {
        const int oldCard = runnerRows_.at(*old).cardNumber;
        if (oldCard > 0)
            RemoveValue(&cardHolders_, oldCard, row.number);
    }
    if (row.cardNumber > 0)
        InsertSorted(&cardHolders_[row.cardNumber], row.number);
    runnerAt_.insert(row.number, position);
}

// A readout whose id is known already is left out.
void ResultIndex::IndexReadoutAt(qsizetype position) {
    const StoredReadout& readout = readoutRows_.at(position);
    // The first row with an id wins, the opposite of runners. The row of a repeated id still takes
    // up a position in readoutRows_, but no hash leads to it.
    if (readoutAt_.contains(readout.id))
        return;
    readoutAt_.insert(readout.id, position);
    readoutsOfCard_[readout.values.cardNumber].append(readout.id);
}

// Positions are appended in growing order, so last() of a runner's list is the latest result. This
// holds only while rows are indexed in the order they are stored.
void ResultIndex::IndexScoreRowAt(qsizetype position) {
    const ScoreResultRow& row = scoreRows_.at(position);
    scoreOfReadout_[row.readout].append(position);
    scoreOfRunner_[row.runner].append(position);
}

// ---- changes -------------------------------------------------------------------

void ResultIndex::TouchCardRunner(int cardNumber, QSet<int>* touched) const {
    if (const int runner = RunnerOfCard(cardNumber))
        touched->insert(runner);
}

int ResultIndex::CardOfReadout(qint64 readout) const {
    const StoredReadout* stored = Readout(readout);
    return stored ? stored->values.cardNumber : 0;
}

// The runner a readout counts for by its card.
void ResultIndex::TouchReadoutRunner(qint64 readout, QSet<int>* touched) const {
    TouchCardRunner(CardOfReadout(readout), touched);
}

// A change of card can affect other runners' rows, so both cards are asked for their runner before
// and after it. Say card 500 is held by 12 and 30, card 600 by 20, and 12 moves to 600: before,
// the cards give 12 and 20, afterwards 30 and 12, so 12, 20 and 30 are touched.
void ResultIndex::SetRunner(const RunnerRow& row, QSet<int>* touched) {
    touched->insert(row.number);
    const auto old = runnerAt_.constFind(row.number);
    const bool known = old != runnerAt_.cend();
    const int oldCard = known ? runnerRows_.at(*old).cardNumber : 0;
    const bool cardChanges = !known || oldCard != row.cardNumber;
    // The cards' runners before and after the change.
    if (cardChanges)
        for (const int card : {oldCard, row.cardNumber})
            TouchCardRunner(card, touched);
    if (known) {
        if (oldCard > 0)
            RemoveValue(&cardHolders_, oldCard, row.number);
        // `old` is still valid here, as RemoveValue changed cardHolders_ and not runnerAt_.
        // Writing to the same position keeps the runner's place in the order of ForEachRunner.
        const qsizetype position = *old;
        runnerRows_[position] = row;
        if (row.cardNumber > 0)
            InsertSorted(&cardHolders_[row.cardNumber], row.number);
    } else {
        runnerRows_.append(row);
        AddRunnerAt(runnerRows_.size() - 1);
    }
    if (cardChanges)
        for (const int card : {oldCard, row.cardNumber})
            TouchCardRunner(card, touched);
}

void ResultIndex::AddReadout(const StoredReadout& readout, QSet<int>* touched) {
    if (readoutAt_.contains(readout.id))
        return;
    readoutRows_.append(readout);
    IndexReadoutAt(readoutRows_.size() - 1);
    TouchCardRunner(readout.values.cardNumber, touched);
}

// Marks the row as gone and unlinks it from both hashes, but leaves it in scoreRows_: erasing it
// would shift the later rows and make their stored positions wrong. The mark also keeps
// scoreCount_ from being lowered twice for one row.
void ResultIndex::RemoveScoreResult(qsizetype position, QSet<int>* touched) {
    if (scoreGone_[static_cast<std::size_t>(position)])
        return;
    scoreGone_[static_cast<std::size_t>(position)] = true;
    --scoreCount_;
    const ScoreResultRow& row = scoreRows_.at(position);
    touched->insert(row.runner);
    TouchReadoutRunner(row.readout, touched); // the readout may be pending again
    RemoveValue(&scoreOfReadout_, row.readout, position);
    RemoveValue(&scoreOfRunner_, row.runner, position);
}

void ResultIndex::AddScoreResult(const ScoreResultRow& row, QSet<int>* touched) {
    // value() hands out a copy of the list, and the loops need one: RemoveScoreResult takes
    // positions out of the very list being walked and may erase its key.
    for (const qsizetype position : scoreOfReadout_.value(row.readout))
        RemoveScoreResult(position, touched);
    // Results without a runner share the key 0 and must not replace each other. If three results
    // count, and the new one shares its readout with one and its runner with another, scoreCount_
    // goes from 3 to 1 and then to 2.
    if (row.runner != 0)
        for (const qsizetype position : scoreOfRunner_.value(row.runner))
            RemoveScoreResult(position, touched);
    scoreRows_.append(row);
    scoreGone_.push_back(false);
    ++scoreCount_;
    IndexScoreRowAt(scoreRows_.size() - 1);
    touched->insert(row.runner);
    TouchReadoutRunner(row.readout, touched);
}

void ResultIndex::SetFootResult(qint64 readout, const std::optional<FootResultRow>& row,
                                QSet<int>* touched) {
    // The old result goes first and its runner is touched, so a readout that moves from runner 12
    // to 30 reports both.
    if (const auto old = footResults_.constFind(readout); old != footResults_.cend()) {
        touched->insert(old->runner);
        RemoveValue(&footReadoutsOfRunner_, old->runner, readout);
        footResults_.erase(old);
    }
    if (row) {
        footResults_.insert(readout, *row);
        footReadoutsOfRunner_[row->runner].append(readout);
        touched->insert(row->runner);
    }
    TouchReadoutRunner(readout, touched);
}

void ResultIndex::SetRunnerCourse(int runner, const std::optional<QString>& course,
                                  QSet<int>* touched) {
    if (course)
        runnerCourses_.insert(runner, *course);
    else
        runnerCourses_.remove(runner);
    touched->insert(runner);
}

void ResultIndex::SetRunnerStart(int runner, double startTime, QSet<int>* touched) {
    if (startTime == kNoDateTime)
        side_.starts.remove(runner);
    else
        side_.starts.insert(runner, startTime);
    touched->insert(runner);
}

void ResultIndex::SetManual(int runner, const std::optional<ManualScore>& manual,
                            QSet<int>* touched) {
    if (manual)
        side_.manual.insert(runner, *manual);
    else
        side_.manual.remove(runner);
    touched->insert(runner);
}

// Positions in this list are also the part numbers of the result list, so the hash is rebuilt
// along with it. If two courses share a name, the lookup gives the later one.
void ResultIndex::SetCourses(const QList<CourseRow>& courses) {
    courses_ = courses;
    partOfCourse_.clear();
    for (qsizetype i = 0; i < courses_.size(); ++i)
        partOfCourse_.insert(courses_[i].name, i);
}

void ResultIndex::SetScoreCourse(const ScoreCourse& course) {
    side_.course = course;
}

// ---- reading -------------------------------------------------------------------

bool ResultIndex::IsScoreEvent() const {
    return courses_.isEmpty() && (!side_.course.points.isEmpty() || scoreCount_ > 0);
}

// The pointer leads into runnerRows_, as those of Readout and LatestScoreResult lead into their
// lists. Adding a row can move the storage, so don't hold one across a change.
const RunnerRow* ResultIndex::Runner(int number) const {
    const auto it = runnerAt_.constFind(number);
    return it == runnerAt_.cend() ? nullptr : &runnerRows_.at(*it);
}

int ResultIndex::RunnerOfCard(int cardNumber) const {
    if (cardNumber <= 0)
        return 0;
    const auto it = cardHolders_.constFind(cardNumber);
    return it == cardHolders_.cend() || it->isEmpty() ? 0 : it->first();
}

const StoredReadout* ResultIndex::Readout(qint64 id) const {
    const auto it = readoutAt_.constFind(id);
    return it == readoutAt_.cend() ? nullptr : &readoutRows_.at(*it);
}

const StoredReadout* ResultIndex::LatestReadoutOfCard(int cardNumber) const {
    const auto ids = readoutsOfCard_.constFind(cardNumber);
    return ids == readoutsOfCard_.cend() || ids->isEmpty() ? nullptr : Readout(ids->last());
}

qsizetype ResultIndex::PositionOf(qint64 readout) const {
    return readoutAt_.value(readout, -1);
}

const ScoreResultRow* ResultIndex::LatestScoreResult(int runner) const {
    const auto it = scoreOfRunner_.constFind(runner);
    if (it == scoreOfRunner_.cend() || it->isEmpty() || !runnerAt_.contains(runner))
        return nullptr;
    return &scoreRows_.at(it->last());
}

const StoredReadout* ResultIndex::PendingScoreReadout(int runner) const {
    const RunnerRow* row = Runner(runner);
    if (!row || RunnerOfCard(row->cardNumber) != runner)
        return nullptr;
    const auto ids = readoutsOfCard_.constFind(row->cardNumber);
    if (ids == readoutsOfCard_.cend())
        return nullptr;
    // Goes from the latest readout backwards: with readouts 7, 8 and 9 on the card and a result
    // for 9 alone, 8 is returned.
    for (auto it = ids->crbegin(); it != ids->crend(); ++it)
        if (!scoreOfReadout_.contains(*it))
            return Readout(*it);
    return nullptr;
}

const StoredReadout* ResultIndex::LatestFootReadout(int runner) const {
    const RunnerRow* row = Runner(runner);
    if (!row)
        return nullptr;
    // Readouts are compared by position, since footReadoutsOfRunner_ is in the order the results
    // were set. An id without a stored readout has position -1 and cannot win. Positions 4 and 2
    // from results and 7 from the card give 7.
    qsizetype latest = -1;
    const auto consider = [&](qint64 id) { latest = std::max(latest, PositionOf(id)); };
    if (const auto ids = footReadoutsOfRunner_.constFind(runner);
        ids != footReadoutsOfRunner_.cend())
        for (const qint64 id : *ids)
            consider(id);
    if (RunnerOfCard(row->cardNumber) == runner)
        if (const auto ids = readoutsOfCard_.constFind(row->cardNumber);
            ids != readoutsOfCard_.cend())
            for (const qint64 id : *ids)
                if (!footResults_.contains(id))
                    consider(id);
    return latest >= 0 ? &readoutRows_.at(latest) : nullptr;
}

std::optional<QString> ResultIndex::CourseOf(int runner) const {
    const auto it = runnerCourses_.constFind(runner);
    return it == runnerCourses_.cend() ? std::nullopt : std::optional<QString>(*it);
}

} // namespace kavro::client
