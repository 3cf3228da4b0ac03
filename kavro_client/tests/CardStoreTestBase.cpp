/*
 * Gives each card test a fresh event and a card store on it, with helpers that write courses and
 * read back results. Store errors become test failures that carry the store's own text.
 */
#include "CardStoreTestBase.h"

namespace kavro::client::test {

void CardStoreTestBase::SetUp() {
    BackendTest::SetUp();
    // A skip or a fatal failure in the base only ends the base's SetUp, so it has to be asked for
    // here.
    if (IsSkipped() || HasFatalFailure())
        return;
    path_ = CreateEvent();
    QString error;
    cards_ = CardStore::Open(path_, &error);
    ASSERT_TRUE(cards_) << error.toStdString();
}

ScoreCourse CardStoreTestBase::TestScoreCourse() {
    ScoreCourse course;
    course.points = {{31, 10.0f}, {32, 20.0f}};
    course.timeLimitSeconds = 1800;
    course.penaltyPerMinute = 2.0f;
    return course;
}

void CardStoreTestBase::StoreScoreCourse(const ScoreCourse& course) {
    QString error;
    ASSERT_TRUE(cards_->SetScoreCourse(course, &error)) << error.toStdString();
}

void CardStoreTestBase::StoreFootCourse(const QString& name, const QList<int>& controls,
                                        int runner) {
    QString error;
    // The course comes first, as the runner is then given it by name.
    ASSERT_TRUE(cards_->SetCourse(name, controls, &error)) << error.toStdString();
    ASSERT_TRUE(cards_->SetRunnerCourse(runner, name, &error)) << error.toStdString();
}

int CardStoreTestBase::ReadoutCount() {
    QList<StoredReadout> readouts;
    QString error;
    // EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed read
    // the test goes on with whatever the list holds.
    EXPECT_TRUE(cards_->ReadReadouts(0, &readouts, &error)) << error.toStdString();
    return static_cast<int>(readouts.size());
}

QList<FootResultRow> CardStoreTestBase::FootResults() {
    QList<FootResultRow> rows;
    QString error;
    EXPECT_TRUE(cards_->ReadFootResults(&rows, &error)) << error.toStdString();
    return rows;
}

QList<ScoreResultRow> CardStoreTestBase::ScoreResults() {
    QList<ScoreResultRow> rows;
    QString error;
    EXPECT_TRUE(cards_->ReadScoreResults(&rows, &error)) << error.toStdString();
    return rows;
}

} // namespace kavro::client::test
