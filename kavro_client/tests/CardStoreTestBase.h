#pragma once

// The base of the tests of an event's card side.

#include "ClientTestSupport.h"
#include "store/CardStore.h"

#include <QList>
#include <QString>

#include <memory>

namespace kavro::client::test {

// A test of an event's card side, once on event files and once on the test
// server (TEST_P, then KAVRO_ON_BOTH_BACKENDS): the event of CreateEvent at
// path_, and a card store of the test's own on it, as a station opens one. A
// fixture deriving from it calls CardStoreTestBase::SetUp() first and
// returns when IsSkipped() or HasFatalFailure().
class CardStoreTestBase : public BackendTest {
protected:
    void SetUp() override;

    // The score course of most tests: control 31 for 10 points, 32 for 20,
    // 30 minutes, 2 points off for every minute begun over them.
    static ScoreCourse TestScoreCourse();
    // Sets the event's score course.
    void StoreScoreCourse(const ScoreCourse& course = TestScoreCourse());
    // Sets the Foot-O course `name` and gives it to `runner`.
    void StoreFootCourse(const QString& name, const QList<int>& controls, int runner);

    // What the event holds: its readouts and its Foot-O and Score-O results.
    int ReadoutCount();
    QList<FootResultRow> FootResults();
    QList<ScoreResultRow> ScoreResults();

    QString path_;
    // The card side of the event, through a connection of its own.
    std::unique_ptr<CardStore> cards_;
};

} // namespace kavro::client::test
