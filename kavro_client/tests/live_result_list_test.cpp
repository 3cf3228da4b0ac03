// A result list kept current from the event's changes is, after every
// change, the list made of the whole event: for Score-O and Foot-O events,
// through readouts, results that replace others, cards that change hands,
// courses, starts and manual values. Commits that touch no result leave it
// unchanged, and only whole reads of the event are the first one and those
// after a change of the courses.

#include "CardStoreTestBase.h"
#include "NumberText.h"
#include "TestReadouts.h"
#include "results/LiveResultList.h"
#include "results/ResultListBuilder.h"
#include "results/ResultRanking.h"
#include "results/ScoreRules.h"
#include "store/SqlEventStore.h"

#include <QTest>

#include <random>

namespace kavro::client::test {
namespace {

// Fields are checked with EXPECT so that one run reports all that differ, not just the first.
// Statuses are compared through their names, which makes a failure readable.
void ExpectSameRow(const ResultListRow& a, const ResultListRow& b) {
    EXPECT_EQ(a.place, b.place);
    EXPECT_EQ(a.runnerNumber, b.runnerNumber);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.cardNumber, b.cardNumber);
    EXPECT_EQ(ResultStatusName(a.status), ResultStatusName(b.status));
    EXPECT_EQ(a.runningSeconds, b.runningSeconds);
    EXPECT_EQ(a.startTime, b.startTime);
    EXPECT_EQ(a.finishTime, b.finishTime);
    EXPECT_EQ(a.rawPoint, b.rawPoint);
    EXPECT_EQ(a.adjustPoint, b.adjustPoint);
    EXPECT_EQ(a.resultPoint, b.resultPoint);
    // ASSERT leaves this helper when the counts differ, so the loop below cannot index past the
    // end of the shorter list. The calling test goes on.
    ASSERT_EQ(a.splits.size(), b.splits.size());
    for (qsizetype i = 0; i < a.splits.size(); ++i) {
        EXPECT_EQ(a.splits[i].controlCode, b.splits[i].controlCode);
        EXPECT_EQ(a.splits[i].seconds, b.splits[i].seconds);
        EXPECT_EQ(a.splits[i].punched, b.splits[i].punched);
    }
}

// Parts and rows are compared by position, so the same rows in another order count as a
// difference. Only the counts of parts and rows stop the comparison, because the loops index both
// lists with one counter.
void ExpectSameList(const ResultList& kept, const ResultList& made) {
    EXPECT_EQ(kept.eventName, made.eventName);
    EXPECT_EQ(kept.kind, made.kind);
    ASSERT_EQ(kept.parts.size(), made.parts.size());
    for (qsizetype p = 0; p < kept.parts.size(); ++p) {
        const ResultListPart& a = kept.parts[p];
        const ResultListPart& b = made.parts[p];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.controls, b.controls);
        ASSERT_EQ(a.rows.size(), b.rows.size()) << "part " << a.name.toStdString();
        for (qsizetype i = 0; i < a.rows.size(); ++i) {
            // The trace adds the part and row to failures inside ExpectSameRow, which does not
            // know them.
            SCOPED_TRACE(testing::Message() << "part " << a.name.toStdString() << " row " << i);
            ExpectSameRow(a.rows[i], b.rows[i]);
        }
    }
}

// The tests write through cards_ or Commit and read through a second, read-only store on the same
// path. The list under test therefore learns of a change only by reading the event, not from the
// object that wrote it.
class LiveResultListTest : public CardStoreTestBase {
protected:
    void SetUp() override {
        CardStoreTestBase::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only. Without this
        // check the code below would go on with an event that may not have been set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        const auto location = EventLocation::Parse(path_, &error);
        ASSERT_TRUE(location) << error.toStdString();
        EventLocation readOnly = *location;
        readOnly.access = EventLocation::Access::ReadOnly;
        events_ = SqlEventStore::Open(readOnly, &error);
        ASSERT_TRUE(events_) << error.toStdString();
        reader_ = std::make_unique<CardStore>(events_->SharedConnection());
    }

    // The kept list brought up to date, against the list of the whole event.
    void ExpectCurrent(const std::string& step) {
        SCOPED_TRACE(step);
        QString error;
        ASSERT_TRUE(live_.Read(*events_, *reader_, &error)) << error.toStdString();
        ResultSource source;
        ASSERT_TRUE(ReadResultSource(*events_, *reader_, &source, &error)) << error.toStdString();
        ExpectSameList(live_.List(), BuildResultList(source, QDateTime::currentDateTime()));
    }

    void Commit(const QList<StoreChange>& changes) { CommitElsewhere(path_, changes); }

    ReadoutValues Values(int card, const QList<int>& codes, int finish, bool withStart = true) {
        ReadoutValues values = TestReadoutValues(0, card, codes, kStart, finish, 97, withStart);
        // The extra punch falls 1 second after kStart on the first call, 2 on the second, and back
        // at 0 on the fiftieth. Successive readouts thus differ even when card, codes and finish
        // are the same. It goes at the end of the punches whatever its time.
        values.punches.append(CardPunch{31, kStart + (++variant_ % 50) * kSecond});
        return values;
    }

    void RegisterScore(int card, int runner, bool overwrite, std::mt19937& random) {
        ScoreRegistration registration;
        // The two codes come from 31 to 33 and from 32 to 34, so they can be the same control
        // twice. One readout in five has no start.
        registration.values = Values(card, {31 + int(random() % 3), 32 + int(random() % 3)},
                                     1500 + random() % 600, random() % 5 != 0);
        registration.terminal = QStringLiteral("STATION");
        registration.overwrite = overwrite;
        registration.result.runner = runner;
        registration.result.finishTime = registration.values.finishTime;
        // Raw points are 0, 10, 20 or 30, drawn independently of the codes punched. With 20 raw
        // and an adjustment of -2 the text is that of 18; one time in seven the text is left empty
        // instead.
        registration.result.rawPoint = float(random() % 4 * 10);
        registration.result.adjustPoint = random() % 3 == 0 ? -2.0f : 0.0f;
        registration.result.resultText =
            random() % 7 == 0
                ? QString()
                : PointText(registration.result.rawPoint + registration.result.adjustPoint);
        QString error;
        const ScoreSave saved = cards_->RegisterScore(registration, &error);
        // Only Failed is an error here. Other outcomes are accepted because callers also pass
        // overwrite as false, and the comparison that follows holds whether or not the result was
        // replaced.
        ASSERT_NE(saved, ScoreSave::Failed) << error.toStdString();
    }

    // Members are destroyed in reverse order, so reader_ goes before events_, whose connection it
    // shares. Keep this order.
    std::unique_ptr<SqlEventStore> events_;
    std::unique_ptr<CardStore> reader_;
    LiveResultList live_;
    int variant_ = 0;
};

TEST_P(LiveResultListTest, AScoreListKeptCurrentIsTheListOfTheWholeEvent) {
    QString error;
    ScoreCourse course;
    course.points = {{31, 10.0f}, {32, 20.0f}, {33, 30.0f}, {34, 40.0f}};
    course.timeLimitSeconds = 1800;
    course.penaltyPerMinute = 2.0f;
    // The course is set before the first read and left alone during the loop; otherwise the check
    // that no step reads the whole event would not hold.
    ASSERT_TRUE(cards_->SetScoreCourse(course, &error)) << error.toStdString();
    ExpectCurrent("first");
    EXPECT_TRUE(live_.ReadWhole());
    // The fixed seed makes a failing step number come up again when the same build is run again.
    std::mt19937 random(20240605u);
    // Ids of readouts stored without a result, waiting for the case that gives them one.
    QList<qint64> pending;
    for (int step = 0; step < 160; ++step) {
        // Ten runners and ten usual cards over 160 steps make them meet often, so results get
        // replaced and cards are taken over from other runners. One draw in eight uses card 9999,
        // outside the usual range.
        const int sprinter = 1001 + int(random() % 10);
        const int card = random() % 8 == 0 ? 9999 : 5001 + int(random() % 10);
        std::string what;
        switch (random() % 11) {
        case 0:
        case 1:
        case 2:
        case 10:
            what = "a readout registered with its result";
            RegisterScore(card, sprinter, random() % 4 != 0, random);
            break;
        case 3:
            what = "a readout of an unknown card";
            // Runner 0 registers the result with no runner, even when the card drawn is one of the
            // usual ten.
            RegisterScore(card, 0, true, random);
            break;
        case 4: {
            what = "a readout stored without a result";
            const qint64 id =
                cards_->StoreReadout(Values(card, {33}, 1700 + step), QStringLiteral("S"), &error);
            ASSERT_NE(id, 0) << error.toStdString();
            pending.append(id);
            break;
        }
        case 9: {
            // This continue belongs to the for loop: nothing was written, so the step ends without
            // a comparison.
            if (pending.isEmpty())
                continue;
            what = "a result for a readout stored before, for any runner";
            ScoreResultRow result;
            // takeAt removes the id, so this case gives a stored readout a result at most once.
            // One time in three that result has no runner.
            result.readout = pending.takeAt(random() % pending.size());
            result.runner = random() % 3 == 0 ? 0 : sprinter;
            result.finishTime = kStart + 1600 * kSecond;
            result.rawPoint = 20.0f;
            result.adjustPoint = 0.0f;
            result.resultText = QStringLiteral("20");
            ASSERT_TRUE(cards_->SaveScoreResult(result, QStringLiteral("S"), &error))
                << error.toStdString();
            break;
        }
        case 5:
            what = "a card that changes hands";
            Commit({change::RunnerCard{sprinter, card, QString()}});
            break;
        case 6:
            what = "manual values";
            // The cast to int comes before the subtraction because the generator's numbers are
            // unsigned: a draw of 0 or 1 less 2 would wrap to a huge value. With it, draws 0 to 4
            // give -2 to 2.
            ASSERT_TRUE(cards_->SetManualScore(
                sprinter, ManualScore{kNoNumber, float(int(random() % 5) - 2)}, &error))
                << error.toStdString();
            break;
        case 7:
            what = "a start in the event";
            ASSERT_TRUE(
                cards_->SetRunnerStart(sprinter, kStart + (random() % 60) * kSecond, &error))
                << error.toStdString();
            break;
        case 8: {
            what = "a log line";
            Commit({change::LogLine{1, QString(), QStringLiteral("a line")}});
            // The read must come before the Changed check, which would otherwise answer for the
            // step before. The continue then passes over the shared checks below, as this step has
            // made its own comparison.
            ExpectCurrent("a log line, step " + std::to_string(step));
            EXPECT_FALSE(live_.Changed());
            continue;
        }
        }
        ExpectCurrent(what + ", step " + std::to_string(step));
        // None of the steps changes the course, so each must be taken in from the changes alone.
        EXPECT_FALSE(live_.ReadWhole()) << what;
    }
    course.penaltyPerMinute = 5.0f; // every row changes
    ASSERT_TRUE(cards_->SetScoreCourse(course, &error)) << error.toStdString();
    ExpectCurrent("a new score course");
    EXPECT_TRUE(live_.Changed());
}

TEST_P(LiveResultListTest, AFootListKeptCurrentIsTheListOfTheWholeEvent) {
    QString error;
    ASSERT_TRUE(cards_->SetCourse(QStringLiteral("A"), {31, 32, 33}, &error));
    ASSERT_TRUE(cards_->SetCourse(QStringLiteral("B"), {34, 32}, &error));
    // Odd runners start on A and even ones on B. Runners 1009 and 1010 also occur in the draws
    // below but have no course until a step gives them one.
    for (int runner = 1001; runner <= 1008; ++runner)
        ASSERT_TRUE(cards_->SetRunnerCourse(
            runner, runner % 2 ? QStringLiteral("A") : QStringLiteral("B"), &error));
    ExpectCurrent("first");
    std::mt19937 random(77u);
    QList<qint64> readouts;
    for (int step = 0; step < 120; ++step) {
        const int sprinter = 1001 + int(random() % 10);
        const int card = random() % 8 == 0 ? 9998 : 5001 + int(random() % 10);
        // One readout in four lacks 32, a control of both A and B. The longer one holds A's
        // controls in order, but has 34 after 32 where B wants it before.
        const QList<int> codes =
            random() % 4 == 0 ? QList<int>{31, 33} : QList<int>{31, 32, 33, 34};
        std::string what;
        switch (random() % 8) {
        case 0:
        case 1:
        case 2: {
            what = "a readout with its result";
            // The result is OK with 900 to 1199 seconds whatever was punched, drawn separately
            // from the readout's finish.
            const FootResultRow result{0, card, sprinter, QStringLiteral("OK"),
                                       int(900 + random() % 300)};
            const qint64 id = cards_->RegisterFoot(Values(card, codes, 900 + step, random() % 6),
                                                   QStringLiteral("S"), result, &error);
            ASSERT_NE(id, 0) << error.toStdString();
            readouts.append(id);
            break;
        }
        case 3: {
            what = "a readout without a result";
            const qint64 id =
                cards_->StoreReadout(Values(card, codes, 950 + step), QStringLiteral("S"), &error);
            ASSERT_NE(id, 0) << error.toStdString();
            readouts.append(id);
            break;
        }
        case 4:
            if (readouts.isEmpty())
                continue;
            what = "a readout's result given to another runner";
            // The id stays in the list, unlike in the score test, so one readout can pass from
            // runner to runner several times. It may also be one that had no result yet.
            ASSERT_TRUE(cards_->SaveFootResult(readouts[random() % readouts.size()], sprinter,
                                               QStringLiteral("OK"), 1000, &error));
            break;
        case 5:
            what = "a runner on another course";
            // Moving a runner between existing courses is not a change of the courses themselves,
            // so the check after the switch still expects no whole read.
            ASSERT_TRUE(cards_->SetRunnerCourse(
                sprinter, random() % 2 ? QStringLiteral("A") : QStringLiteral("B"), &error));
            break;
        case 6:
            what = "a card that changes hands";
            Commit({change::RunnerCard{sprinter, card, QString()}});
            break;
        // Only a draw of 7 gets here. The record touches no result, so the list must report no
        // change.
        default:
            what = "an entry record";
            Commit({change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                         QStringLiteral("ENTRY_1")}});
            ExpectCurrent("an entry record, step " + std::to_string(step));
            EXPECT_FALSE(live_.Changed());
            continue;
        }
        ExpectCurrent(what + ", step " + std::to_string(step));
        EXPECT_FALSE(live_.ReadWhole()) << what;
    }
    // Course C and its first runner are both written before the next read, so a single Read has to
    // take in a course the kept list has not seen.
    ASSERT_TRUE(cards_->SetCourse(QStringLiteral("C"), {35}, &error));
    ASSERT_TRUE(cards_->SetRunnerCourse(1009, QStringLiteral("C"), &error));
    ExpectCurrent("a new course");
}

// Runners without a readout: still out once their start has come, not
// started yet before it, did not start once the race is closed or the list
// is final. A start that comes is taken in without a commit.
TEST_P(LiveResultListTest, RunnersWithoutAReadoutFollowTheClockAndTheClosedRace) {
    QString error;
    ASSERT_TRUE(cards_->SetCourse(QStringLiteral("A"), {31, 32}, &error));
    for (int runner = 1001; runner <= 1003; ++runner) {
        ASSERT_TRUE(cards_->SetRunnerCourse(runner, QStringLiteral("A"), &error));
        // The cards are 6001 to 6003. None of them is read out in this test, so all three runners
        // stay without a result.
        Commit({change::RunnerCard{runner, 5000 + runner, QString()}});
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Runner 1001 started ten minutes ago and 1002 starts in 1.5 seconds, while 1003 gets no start
    // time and is expected to count as out. The first read and its status check must be done
    // within those 1.5 seconds, or 1002 would already be Active.
    ASSERT_TRUE(cards_->SetRunnerStart(1001, ValueOfDateTime(now.addSecs(-600)), &error));
    ASSERT_TRUE(cards_->SetRunnerStart(1002, ValueOfDateTime(now.addMSecs(1500)), &error));
    const auto statuses = [&] {
        QStringList names;
        // value(0) gives an empty part when the list has none, so the statuses then come out as an
        // empty string instead of an index out of range. It returns a copy, which the loop keeps
        // alive because rows is taken directly from it.
        for (const ResultListRow& row : live_.List().parts.value(0).rows)
            names.append(
                QStringLiteral("%1 %2").arg(row.runnerNumber).arg(ResultStatusName(row.status)));
        // Sorting makes the text independent of the order in which the list ranks the runners.
        names.sort();
        return names.join(u',').toStdString();
    };
    ExpectCurrent("first");
    EXPECT_EQ(statuses(), "1001 Active,1002 Inactive,1003 Active");

    // Advance is polled for up to 5 seconds with no Read in between, so only the clock can move
    // 1002 from Inactive to Active. It returns true when it has changed the list, and the next
    // call must return false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live_.Advance(); }, 5000)) << "the start came";
    EXPECT_EQ(statuses(), "1001 Active,1002 Active,1003 Active");
    EXPECT_FALSE(live_.Advance()) << "nothing more to come";
    ExpectCurrent("after the start");

    // Closing overrides the clock: even 1001, whose start is long past, becomes DidNotStart. It
    // must not cause a whole read, since no course changed.
    ASSERT_TRUE(cards_->SetRaceClosed(now.toString(Qt::ISODate), &error)) << error.toStdString();
    ExpectCurrent("closed");
    EXPECT_TRUE(live_.List().closed);
    EXPECT_EQ(statuses(), "1001 DidNotStart,1002 DidNotStart,1003 DidNotStart");
    EXPECT_FALSE(live_.ReadWhole());
    // An empty value opens the race again. Runner 1002 is now Active, not Inactive, because its
    // start came during the wait above.
    ASSERT_TRUE(cards_->SetRaceClosed(QString(), &error)) << error.toStdString();
    ExpectCurrent("open again");
    EXPECT_EQ(statuses(), "1001 Active,1002 Active,1003 Active");

    // The race is open again at this point, so the closed flag and DidNotStart can come only from
    // SetFinal. It is set before the first Read, so that the list is made as final from the start.
    LiveResultList final;
    final.SetFinal(true);
    ASSERT_TRUE(final.Read(*events_, *reader_, &error)) << error.toStdString();
    EXPECT_TRUE(final.List().closed);
    for (const ResultListRow& row : final.List().parts.value(0).rows)
        EXPECT_EQ(ResultStatusName(row.status), ResultStatusName(ResultStatus::DidNotStart));
}

KAVRO_ON_BOTH_BACKENDS(LiveResultListTest);

// Rows put in and taken out one at a time stand where placing them all at
// once puts them, with the same places.
TEST(ResultRankingTest, ReplacingOneRowAtATimeIsPlacingThemAll) {
    std::mt19937 random(5u);
    // The latest row of each runner, from which the expected list is placed anew at every step,
    // while kept is only ever changed one row at a time.
    QHash<int, ResultListRow> current;
    QList<ResultListRow> kept;
    const QString names[] = {QStringLiteral("Abe"), QStringLiteral("Baba"),
                             QStringLiteral("Chiba")};
    for (int step = 0; step < 600; ++step) {
        const int runner = 1 + int(random() % 40);
        if (random() % 5 == 0) {
            current.remove(runner);
            // A null row takes the runner out. The runner drawn may have no row, and then the list
            // must stay as it is.
            ReplaceRunnerRow(&kept, runner, nullptr, ScoreRankKey);
        } else {
            ResultListRow row;
            row.runnerNumber = runner;
            // Three names, two statuses, three scores and three times make 54 combinations for up
            // to 40 runners, so shared places and full ties come up often.
            row.name = names[random() % 3];
            row.status = random() % 4 == 0 ? ResultStatus::DidNotFinish : ResultStatus::OK;
            row.resultPoint = float(random() % 3 * 10);
            row.runningSeconds = int(1000 + random() % 3);
            current.insert(runner, row);
            ReplaceRunnerRow(&kept, runner, &row, ScoreRankKey);
        }
        // The hash gives its values in no particular order, so runner numbers can match only if
        // placing settles full ties without relying on the order of its input.
        QList<ResultListRow> all = current.values();
        PlaceRows(&all, ScoreRankKey);
        // ASSERT ends the test at the first difference, since later steps would build on a list
        // that is already wrong.
        ASSERT_EQ(kept.size(), all.size()) << step;
        for (qsizetype i = 0; i < all.size(); ++i) {
            ASSERT_EQ(kept[i].runnerNumber, all[i].runnerNumber) << step << " row " << i;
            ASSERT_EQ(kept[i].place, all[i].place) << step << " row " << i;
        }
    }
}

} // namespace
} // namespace kavro::client::test
