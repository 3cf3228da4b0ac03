/*
 * Builds a reproducible score event and adds further readouts to it, with everything derived from
 * the runner number and a variant. The build stores runners and course first, then scores and
 * registers one readout per runner at variant 0. Later readouts take the same registration path,
 * but through a store opened for that call. Both use the same fixed course, so the scores they
 * store are comparable.
 */
#include "ScoreEvent.h"

#include "EventFixture.h"
#include "results/ScoreRules.h"
#include "store/CardStore.h"
#include "store/EventLocation.h"
#include "store/SqlEventStore.h"

namespace kavro::bench {

namespace {

using namespace kavro::client;

// Times here are day counts, so a second is 1/86400 and the start below falls at 10:00.
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kStart = 46000.0 + 10.0 / 24.0;
const QString kTerminal = QStringLiteral("BENCH-STATION");
// Raised whenever what the events hold, or the schema they are built at,
// changes.
constexpr int kScoreEventVersion = 2;

ScoreCourse Course() {
    ScoreCourse course;
    // Points rise with the code: 31 gives 10, 40 gives 100.
    for (int code = 31; code <= 40; ++code)
        course.points.insert(code, static_cast<float>(10 * (code - 30)));
    course.timeLimitSeconds = 2700;
    course.penaltyPerMinute = 5.0f;
    return course;
}

// Runner n's readout: a few of the controls, a finish around the limit.
ReadoutValues ValuesOf(int runner, int variant) {
    ReadoutValues values;
    values.cardKind = 0;
    values.cardNumber = 100000 + runner;
    values.startTime = kStart;
    // One to ten punches. Codes run on from the runner's own and wrap after 40, so none repeats:
    // runner 7 at variant 0 gets eight, 38, 39, 40, then 31 to 35.
    const int controls = 1 + (runner + variant) % 10;
    for (int i = 0; i < controls; ++i)
        values.punches.append(
            CardPunch{31 + (runner + i) % 10, kStart + (200 + 240 * i) * kSecond});
    // Finishes spread over 2400 to 2999 s, on both sides of the 2700 s limit and after the latest
    // possible punch at 2360 s.
    values.finishTime = kStart + (2400 + (runner * 7 + variant * 13) % 600) * kSecond;
    return values;
}

// The result is computed from the very values being stored, so readout and result agree. Any
// outcome other than Stored counts as failure.
bool Register(CardStore& cards, const ScoreCourse& course, int runner, int variant,
              QString* error) {
    ScoreRegistration registration;
    registration.values = ValuesOf(runner, variant);
    registration.terminal = kTerminal;
    registration.addCardRead = true;
    ScoreInput input;
    input.startTime = registration.values.startTime;
    input.finishTime = registration.values.finishTime;
    input.punches = registration.values.punches;
    const ScoreOutcome outcome = EvaluateScore(course, input);
    registration.result.runner = runner;
    registration.result.finishTime = input.finishTime;
    registration.result.rawPoint = outcome.rawPoint;
    registration.result.adjustPoint = outcome.adjustPoint;
    registration.result.resultText = outcome.resultText;
    return cards.RegisterScore(registration, error) == ScoreSave::Stored;
}

void Fill(const QString& path, int runners) {
    QString error;
    auto location = EventLocation::Parse(path, &error);
    auto store = location ? SqlEventStore::Create(*location, QStringLiteral("Bench Score-O"),
                                                  QStringLiteral("SCORE"), &error)
                          : nullptr;
    if (!store)
        StopFixture(error);
    // Built once: the fixture need not survive a power cut while it is made.
    if (!store->Connection().Exec(QStringLiteral("PRAGMA synchronous = OFF"), &error))
        StopFixture(error);
    QList<RunnerRow> rows;
    for (int n = 1; n <= runners; ++n) {
        RunnerRow row;
        row.number = n;
        row.name1 = QStringLiteral("Runner %1").arg(n, 5, 10, QLatin1Char('0'));
        row.club1 = QStringLiteral("Club %1").arg(n % 50);
        row.cardNumber = 100000 + n;
        rows.append(row);
    }
    // Shares the store's connection, so the synchronous setting covers these writes too; SQLite
    // does not keep it in the file.
    CardStore cards(store->SharedConnection());
    const ScoreCourse course = Course();
    if (!store->Import({}, rows, &error) || !cards.SetScoreCourse(course, &error))
        StopFixture(error);
    for (int n = 1; n <= runners; ++n)
        if (!Register(cards, course, n, 0, &error))
            StopFixture(error);
}

} // namespace

QString ScoreEventPath(int runners) {
    // The runner count in the name keeps events of different sizes apart.
    return BuiltOnce(QStringLiteral("score-%1.kavro").arg(runners), kScoreEventVersion,
                     [runners](const QString& event, const QString&) { Fill(event, runners); });
}

bool RegisterScoreReadout(const QString& event, int runner, int variant, QString* error) {
    auto location = EventLocation::Parse(event, error);
    auto store = location ? SqlEventStore::Open(*location, error) : nullptr;
    if (!store)
        return false;
    CardStore cards(store->SharedConnection());
    // Scores with the built-in course, not one read from the event, so the event must hold that
    // same course.
    return Register(cards, Course(), runner, variant, error);
}

} // namespace kavro::bench
