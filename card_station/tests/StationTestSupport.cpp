/*
 * Gives the station tests a complete station: two event files in a temporary folder and a main
 * window connected to both. SetUp points the XDG variables at that folder before the window
 * exists, and TearDown undoes this in the opposite order. The other helpers change an event behind
 * the running client, build readouts with predictable times, and run a second station process that
 * is killed halfway. Writing to an event goes through short-lived stores, separate from the
 * connections of the window.
 */
#include "StationTestSupport.h"

#include "Controls.h"
#include "DataSystem.h"
#include "EventSystem.h"
#include "store/CardStore.h"

#include <QCoreApplication>
#include <QProcess>

namespace kavro::test {

namespace {
// Times are counted in days, so 10.0 / 24.0 puts the start at 10:00:00 on day 46000 and one second
// is 1 / 86400.
constexpr double kStart = 46000.0 + 10.0 / 24.0;
constexpr double kSecond = 1.0 / 86400.0;
constexpr int kWaitMs = 20000;

// Runner n "Runner n" with the card, for each (number, card).
QList<client::RunnerRow> RunnerRows(const QList<std::pair<int, int>>& runnersAndCards) {
    QList<client::RunnerRow> rows;
    for (const auto& [number, card] : runnersAndCards) {
        client::RunnerRow row;
        row.number = number;
        row.name1 = QStringLiteral("Runner %1").arg(number);
        row.cardNumber = card;
        rows.append(row);
    }
    return rows;
}
} // namespace

// The order matters: the environment must be set before the window is created, or its journal
// would land in the user's own folders, and both event files must exist before Connect is called.
void StationTest::SetUp() {
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    savedDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    // The reader's simulator sockets of this test, apart from other tests'.
    qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    // Runner 3 with card 300 is put into both events on purpose, for tests of a card that both
    // know.
    footPath_ = CreateEvent(QStringLiteral("foot.kavro"), {{1, 100}, {3, 300}}, false);
    scorePath_ = CreateEvent(QStringLiteral("score.kavro"), {{2, 200}, {3, 300}}, true);
    window_ = std::make_unique<frmCardpairMain>();
    window_->Init();
    window_->Client1()->Connect(footPath_);
    window_->Client2()->Connect(scorePath_);
    // Connect does not finish at once, so a test body starts only after both clients have reached
    // state 2.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window_->Client1()->State() == 2 && window_->Client2()->State() == 2; }));
}

void StationTest::TearDown() {
    // The window goes first, while the variables still point to the test's folder; dir_ is a
    // member and is removed only after TearDown.
    window_.reset();
    qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    qputenv("XDG_DATA_HOME", savedDataHome_);
}

// Uses EXPECT and not ASSERT because a gtest ASSERT can only stand in a function that returns
// void.
QString StationTest::CreateEvent(const QString& name,
                                 const QList<std::pair<int, int>>& runnersAndCards, bool score) {
    const QString path = dir_.filePath(name);
    QString error;
    auto store = client::CreateEventStore(path, name, QStringLiteral("T"), &error);
    EXPECT_TRUE(store) << error.toStdString();
    EXPECT_TRUE(store->Import({}, RunnerRows(runnersAndCards), &error)) << error.toStdString();
    // The event store is closed before the same file is opened as a card store.
    store.reset();
    auto cards = client::CardStore::Open(path, &error);
    EXPECT_TRUE(cards) << error.toStdString();
    if (score) {
        client::ScoreCourse course;
        // A default Readout punches both of these controls and finishes after 1800 s, within the
        // time limit.
        course.points = {{31, 10.0f}, {32, 20.0f}};
        course.timeLimitSeconds = 3600;
        course.penaltyPerMinute = 1.0f;
        EXPECT_TRUE(cards->SetScoreCourse(course, &error)) << error.toStdString();
    } else {
        // The course has the default codes of Readout, so a default readout of a Foot-O runner
        // gets the status OK.
        EXPECT_TRUE(cards->SetCourse(QStringLiteral("A"), {31, 32}, &error)) << error.toStdString();
        for (const auto& [number, card] : runnersAndCards)
            EXPECT_TRUE(cards->SetRunnerCourse(number, QStringLiteral("A"), &error))
                << error.toStdString();
    }
    return path;
}

// Writes straight to the event file, so the client learns of the runners only by noticing the
// change. The wait looks for the last runner of the list, which therefore must not be empty. A
// failed ASSERT leaves this function only, not the test that called it.
void StationTest::AddRunners(const QString& path, ClientSystem* client,
                             const QList<std::pair<int, int>>& runnersAndCards, bool withCourse) {
    QString error;
    auto store = client::OpenEventStore(path, &error);
    ASSERT_TRUE(store) << error.toStdString();
    ASSERT_TRUE(store->Import({}, RunnerRows(runnersAndCards), &error)) << error.toStdString();
    store.reset();
    if (withCourse) {
        auto cards = client::CardStore::Open(path, &error);
        ASSERT_TRUE(cards) << error.toStdString();
        for (const auto& [number, card] : runnersAndCards)
            ASSERT_TRUE(cards->SetRunnerCourse(number, QStringLiteral("A"), &error))
                << error.toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return client->EventSystem()->DataSystem()->Runner(
                       QStringLiteral("RUNNER_%1").arg(runnersAndCards.last().first)) != nullptr;
        },
        kWaitMs));
}

// Equal arguments give equal readouts, which tests use to read the same card twice; another list
// of codes makes a different readout.
PhysicalCardDataPtr StationTest::Readout(int kind, int card, QList<int> codes) {
    client::ReadoutValues values;
    values.cardKind = kind;
    values.cardNumber = card;
    values.startTime = kStart;
    values.finishTime = kStart + 1800 * kSecond;
    // Raised by 300 before each use: codes 31 and 32 are punched at 10:05:00 and 10:10:00, with
    // the finish at 10:30:00. A sixth code would fall on the finish time itself.
    int at = 0;
    for (int code : codes)
        values.punches.append(CardPunch{code, kStart + (at += 300) * kSecond});
    return client::MakeReadout(values);
}

void KillChildOnceRecorded(const char* childVariable, const QString& childTest, int waitMs) {
    QProcess child;
    // Taken at the time of the call, so it includes the variables that SetUp has changed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env); // the same XDG folders: the same journal
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + childTest});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.readAllStandardOutput().contains("RECORDED"); },
                                waitMs));
    // On Unix this is SIGKILL: the child runs no destructors and flushes nothing, so only what it
    // had already written to disk remains.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(waitMs));
    // A child that ended by itself, for example because its test was skipped, would report a
    // normal exit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

} // namespace kavro::test
