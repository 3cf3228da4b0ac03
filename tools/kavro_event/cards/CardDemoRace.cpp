/*
 * Turns card readouts into stored results, for the fixed demo race and for a caller with a single
 * readout. The demo functions walk a table, change its seconds after the start into date-time
 * values, and hand one readout at a time to StoreFootReadout or StoreScoreReadout. Those two
 * settle which start counts, let the Foot-O or Score-O rules judge the punches, and register the
 * readout together with its result. The runners, courses and score course must be in the event
 * beforehand, since the tables name runners by number.
 */
#include "cards/CardDemoRace.h"

#include "results/FootRules.h"
#include "results/ScoreRules.h"
#include "store/CardStore.h"

#include <QDate>

namespace kavro::tool {

namespace {

const QString kTerminal = QStringLiteral("DEMO");
// Negative, so it cannot be mistaken for a real finish, which is counted in seconds from the
// start.
constexpr int kNoFinish = -1;

// The runner and card of a row must match the runner lists: the demo stores a row for the runner
// it names and does not look the runner up by the card.
struct DemoReadout {
    int runner;
    int card;
    int finish;                         // seconds after the start, kNoFinish for none
    QList<std::pair<int, int>> punches; // control code, seconds after the start
};

// 10:00 today as a date-time value (days since 1899-12-30).
double RaceStart() {
    // The whole part counts days and the fraction is the time of day: 10:00 on 1900-01-01 would be
    // 2 + 10/24, about 2.4167.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate())) + 10.0 / 24.0;
}

// The start is read once and the finish and punches are offset from it, so the times of a readout
// share one day.
client::ReadoutValues ValuesOf(const DemoReadout& readout) {
    const double start = RaceStart();
    // A day is 1.0, so seconds are divided by 86400: runner 1's finish of 2472 becomes 10:41:12.
    auto at = [start](int seconds) { return start + seconds / 86400.0; };
    client::ReadoutValues values;
    values.cardKind = 0;
    values.cardNumber = readout.card;
    values.startTime = start;
    // The marker has to be caught before the conversion, or -1 would turn into a finish at
    // 09:59:59.
    values.finishTime = readout.finish == kNoFinish ? kNoDateTime : at(readout.finish);
    for (const auto& [code, seconds] : readout.punches)
        values.punches.append(CardPunch{code, at(seconds)});
    return values;
}

// Course A (31-32-33-34) for odd runner numbers, B (35-33-36) for even ones.
const QList<DemoReadout> kFootReadouts = {
    {1, 1001, 2472, {{31, 300}, {32, 720}, {33, 1200}, {34, 1980}}},
    {3, 1003, 2400, {{31, 280}, {32, 700}, {33, 1150}, {34, 1900}}},
    {5, 3002, 2400, {{31, 290}, {32, 690}, {33, 1170}, {34, 1920}}},
    {7, 1005, 2650, {{31, 330}, {32, 800}, {33, 1300}, {34, 2100}}},
    {9, 1007, 2300, {{31, 300}, {32, 700}, {34, 1800}}},
    {11, 1009, kNoFinish, {{31, 350}, {32, 820}}},
    {13, 1011, 2880, {{31, 400}, {32, 900}, {33, 1500}, {34, 2300}}},
    {2, 1002, 1800, {{35, 500}, {33, 1000}, {36, 1500}}},
    {4, 3001, 2000, {{35, 560}, {33, 1100}, {36, 1650}}},
    {6, 1004, 2000, {{35, 540}, {33, 1120}, {36, 1700}}},
    {8, 1006, 2100, {{35, 600}, {33, 1200}, {36, 1800}}},
    {10, 1008, 2250, {{35, 650}, {33, 1300}, {36, 1900}}},
    {12, 1010, 1750, {{35, 480}, {33, 960}, {36, 1420}}},
    {14, 1012, 2400, {{35, 700}, {33, 1400}, {36, 2050}}},
};

// Score course: 31-32 10 points, 33-34 20, 35-36 30, 37 40; 45 minutes.
const QList<DemoReadout> kScoreReadouts = {
    {11, 2001, 2850, {{31, 300}, {35, 1200}, {31, 1800}, {37, 2400}}},
    {12, 2002, 2580, {{31, 300}, {32, 700}, {33, 1200}, {34, 1700}, {35, 2200}}},
    {13, 2003, 2600, {{33, 500}, {34, 1200}, {36, 2000}}},
    {14, 3001, 2640, {{35, 700}, {36, 1500}, {37, 2200}}},
    {15, 3002, 2640, {{35, 720}, {36, 1480}, {37, 2250}}},
    {16,
     2004,
     2900,
     {{31, 200}, {32, 500}, {33, 900}, {34, 1300}, {35, 1800}, {36, 2300}, {37, 2700}}},
    {17, 2005, 2700, {{34, 400}, {35, 1000}, {36, 1700}, {37, 2400}}},
    {18, 2006, 2580, {{33, 600}, {35, 1400}, {37, 2200}}},
    {19, 2007, 1800, {{31, 400}, {32, 900}, {33, 1400}}},
    {20, 2008, kNoFinish, {{31, 500}, {35, 1500}}},
    {21, 2009, 2500, {{32, 600}, {34, 1300}, {36, 2000}}},
    {22, 2010, 2400, {{35, 900}, {37, 1900}}},
    {23, 2011, 2500, {{31, 300}, {33, 800}, {35, 1500}, {37, 2100}}},
    {24,
     2012,
     3600,
     {{31, 300}, {32, 700}, {33, 1200}, {34, 1800}, {35, 2400}, {36, 3000}, {37, 3400}}},
};

} // namespace

bool StoreFootReadout(client::CardStore& cards, const client::ReadoutValues& values, int runner,
                      const QString& terminal, QString* error) {
    // An empty result can mean a failed read or a runner without a course, and the error text
    // tells them apart. So `error` must be empty on entry: text left from an earlier call would
    // end this one as failed.
    const auto course = cards.CourseOfRunner(runner, error);
    if (!error->isEmpty())
        return false;
    double eventStart = kNoDateTime;
    if (!cards.ReadRunnerStart(runner, &eventStart, error))
        return false;
    // The start that is judged comes from CountingStart, which is given the card's start and the
    // event's. `values` keeps the card's own start for storing.
    const client::FootCard card{values.punches, client::CountingStart(values.startTime, eventStart),
                                values.finishTime};
    // Without a course the punches are judged against an empty list. That verdict's status is then
    // replaced by NO_COURSE, while its running time is still stored.
    const client::FootVerdict verdict = client::JudgeFoot(course.value_or(QList<int>()), card);
    const client::FootResultRow result{0, values.cardNumber, runner,
                                       course ? client::FootStatusCode(verdict.status)
                                              : QStringLiteral("NO_COURSE"),
                                       verdict.runningSeconds};
    // An id of 0 counts as a failure to store.
    return cards.RegisterFoot(values, terminal, result, error) != 0;
}

// Reads nothing from the event itself: course, starts and manual values come from `side`, which
// the caller must have read beforehand. One `side` can therefore serve many readouts, but changes
// made to the event after it was read do not show in the results.
bool StoreScoreReadout(client::CardStore& cards, const client::ScoreSide& side,
                       const client::ReadoutValues& values, int runner, const QString& terminal,
                       QString* error) {
    client::ScoreRegistration registration;
    registration.values = values;
    registration.terminal = terminal;
    registration.addCardRead = true;
    client::ScoreInput input;
    // A runner without an entry in `starts` is passed on with kNoDateTime as the event's start.
    input.startTime =
        client::CountingStart(values.startTime, side.starts.value(runner, kNoDateTime));
    input.finishTime = registration.values.finishTime;
    input.punches = registration.values.punches;
    // A runner without manual values gets a default ManualScore, so the input is filled the same
    // way for everyone. In the demo, runner 13 has an entry.
    const client::ManualScore manual = side.manual.value(runner);
    input.manualRawPoint = manual.rawPoint;
    input.manualAdjustPoint = manual.adjustPoint;
    // Demo runner 16 visits controls 31 to 37, worth 160 points, and finishes after 2900 seconds.
    // That is 200 over the limit of 2700, or four started minutes, which cost 20 points at 5 each.
    const client::ScoreOutcome outcome = client::EvaluateScore(side.course, input);
    client::ScoreResultRow& result = registration.result;
    result.runner = runner;
    result.finishTime = input.finishTime;
    result.rawPoint = outcome.rawPoint;
    result.adjustPoint = outcome.adjustPoint;
    result.resultText = outcome.resultText;
    // Outcomes other than Stored are reported as a plain false.
    return cards.RegisterScore(registration, error) == client::ScoreSave::Stored;
}

// The numbers carry on from the base runners, and being odd or even decides the course: 6 runs B
// and 7 runs A, as their readouts expect.
QList<DemoRunner> DemoRaceFootRunners() {
    return {{6, "Kobayashi Hana", "Kyoto OLC", 1004},  {7, "Kato Ren", "Osaka OK", 1005},
            {8, "Yoshida Saki", "Tokyo OLC", 1006},    {9, "Yamada Kaito", "Sapporo OC", 1007},
            {10, "Sasaki Mio", "Kyoto OLC", 1008},     {11, "Yamaguchi Sora", "Osaka OK", 1009},
            {12, "Matsumoto Yuna", "Tokyo OLC", 1010}, {13, "Inoue Haruto", "Sapporo OC", 1011},
            {14, "Kimura Rio", "Osaka OK", 1012},      {15, "Hayashi Riku", "Kyoto OLC", 1013}};
}

QList<DemoRunner> DemoRaceScoreRunners() {
    return {{16, "Shimizu Yuto", "Tokyo OLC", 2004},   {17, "Yamazaki Emi", "Kyoto OLC", 2005},
            {18, "Mori Daiki", "Osaka OK", 2006},      {19, "Abe Koharu", "Sapporo OC", 2007},
            {20, "Ikeda Sota", "Tokyo OLC", 2008},     {21, "Hashimoto Nana", "Osaka OK", 2009},
            {22, "Yamashita Kota", "Kyoto OLC", 2010}, {23, "Ishikawa Yui", "Sapporo OC", 2011},
            {24, "Nakajima Ryo", "Tokyo OLC", 2012},   {25, "Maeda Akari", "Osaka OK", 2013}};
}

// Stops at the first readout that fails; the ones stored before it are not taken back here.
bool StoreDemoFootRace(client::CardStore& cards, QString* error) {
    for (const DemoReadout& readout : kFootReadouts) {
        if (!StoreFootReadout(cards, ValuesOf(readout), readout.runner, kTerminal, error))
            return false;
    }
    return true;
}

bool StoreDemoScoreRace(client::CardStore& cards, QString* error) {
    // Read once for the whole table, so the score course and runner 13's manual adjustment must be
    // set before this call.
    client::ScoreSide side;
    if (!cards.ReadScoreSide(true, &side, error))
        return false;
    for (const DemoReadout& readout : kScoreReadouts) {
        if (!StoreScoreReadout(cards, side, ValuesOf(readout), readout.runner, kTerminal, error))
            return false;
    }
    return true;
}

} // namespace kavro::tool
