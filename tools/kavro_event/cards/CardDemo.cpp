/*
 * Builds the two demo event files and prints a summary of them. CreateCardpairDemo turns down
 * paths that exist, joins the race runners to the base runners when readouts are wanted, and
 * creates each event through CreateCardEvent. It then gives the Foot-O event its courses and the
 * Score-O event its score course, and passes both open stores on to have the race stored. Runner
 * numbers, cards and courses are fixed here and repeated in the readout tables and the printed
 * text, so they must change together.
 */
#include "cards/CardDemo.h"

#include "ToolSupport.h"
#include "cards/CardDemoRace.h"
#include "store/CardStore.h"

#include <QFileInfo>

namespace kavro::tool {

namespace {

// The new event with its runners, opened for its card tables.
std::unique_ptr<client::CardStore> CreateCardEvent(const QString& path, const QString& name,
                                                   const QString& code,
                                                   const QList<DemoRunner>& people,
                                                   QString* error) {
    auto store = client::CreateEventStore(path, name, code, error);
    if (!store)
        return nullptr;
    QList<client::RunnerRow> runners;
    for (const DemoRunner& person : people) {
        client::RunnerRow row;
        row.number = person.number;
        row.name1 = QString::fromUtf8(person.name);
        // Japanese names in Latin letters, family name first, as the
        // entries gave them: the parts come along.
        row.familyName = row.name1.section(u' ', 0, 0);
        // Takes everything from the second word to the end, so "Sato Taro" gives "Sato" and
        // "Taro", and further words would stay in the given name.
        row.givenName = row.name1.section(u' ', 1);
        row.club1 = QString::fromUtf8(person.club);
        row.country1 = QStringLiteral("JPN");
        row.cardNumber = person.card;
        runners.append(row);
    }
    if (!store->Import({}, runners, error))
        return nullptr;
    // Lets go of the event store before the same path is opened again as a CardStore, so the
    // import is finished and the two do not hold the file together.
    store.reset();
    return client::CardStore::Open(path, error);
}

// Runners 4 and 5 are the people with cards 3001 and 3002 who run the Score-O event as 14 and 15:
// the card is what the two events share, not the runner number.
const QList<DemoRunner> kFootRunners = {{1, "Sato Taro", "Tokyo OLC", 1001},
                                        {2, "Suzuki Ken", "Osaka OK", 1002},
                                        {3, "Takahashi Yui", "Kyoto OLC", 1003},
                                        {4, "Tanaka Mei", "Sapporo OC", 3001},
                                        {5, "Ito Sho", "Tokyo OLC", 3002}};
const QList<DemoRunner> kScoreRunners = {{11, "Watanabe Rin", "Kyoto OLC", 2001},
                                         {12, "Yamamoto Jun", "Tokyo OLC", 2002},
                                         {13, "Nakamura Aoi", "Osaka OK", 2003},
                                         {14, "Tanaka Mei", "Sapporo OC", 3001},
                                         {15, "Ito Sho", "Tokyo OLC", 3002}};

// Odd numbers get course A and even ones B, so runners 1, 3 and 5 run A. The demo readouts are
// written for this split. Once a call has failed, `ok` keeps the later ones from running, so the
// error text stays that of the first failure.
bool SetFootCourses(client::CardStore& cards, const QList<DemoRunner>& runners, QString* error) {
    bool ok = cards.SetCourse(QStringLiteral("A"), {31, 32, 33, 34}, error) &&
              cards.SetCourse(QStringLiteral("B"), {35, 33, 36}, error);
    for (const DemoRunner& person : runners)
        ok = ok && cards.SetRunnerCourse(
                       person.number, person.number % 2 ? QStringLiteral("A") : QStringLiteral("B"),
                       error);
    return ok;
}

bool SetScoreCourse(client::CardStore& cards, QString* error) {
    client::ScoreCourse course;
    course.points = {{31, 10}, {32, 10}, {33, 20}, {34, 20}, {35, 30}, {36, 30}, {37, 40}};
    // 2700 seconds; the demo finishes are also seconds after the start, so a finish of 2850 is 150
    // seconds over.
    course.timeLimitSeconds = 45 * 60;
    course.penaltyPerMinute = 5;
    // Runner 13 has a manual adjustment, to show the manual marks.
    return cards.SetScoreCourse(course, error) &&
           cards.SetManualScore(13, client::ManualScore{kNoNumber, 15}, error);
}

} // namespace

bool CreateCardpairDemo(const QString& footPath, const QString& scorePath, bool withReadouts,
                        QString* error) {
    // Both paths are checked before either event is created, so an existing Score-O file does not
    // leave a new Foot-O file behind.
    for (const QString& path : {footPath, scorePath}) {
        if (QFileInfo::exists(path)) {
            *error = QStringLiteral("%1 already exists; the demo writes only new files").arg(path);
            return false;
        }
    }
    // The joined list serves both the import and SetFootCourses below, so runners 6-15 have a
    // course before their readouts are judged.
    const QList<DemoRunner> footRunners =
        withReadouts ? kFootRunners + DemoRaceFootRunners() : kFootRunners;
    const QList<DemoRunner> scoreRunners =
        withReadouts ? kScoreRunners + DemoRaceScoreRunners() : kScoreRunners;
    auto footCards = CreateCardEvent(footPath, QStringLiteral("Demo Foot-O"),
                                     QStringLiteral("DEMOFOOT"), footRunners, error);
    // Skipped when the first event failed, which keeps its error text. A null `scoreCards`
    // therefore stands for a failure of either event, and the test below covers `footCards` too.
    auto scoreCards = footCards ? CreateCardEvent(scorePath, QStringLiteral("Demo Score-O"),
                                                  QStringLiteral("DEMOSCORE"), scoreRunners, error)
                                : nullptr;
    if (!scoreCards || !SetFootCourses(*footCards, footRunners, error) ||
        !SetScoreCourse(*scoreCards, error))
        return false;
    // Comes last because judging a readout needs the runners and courses stored above.
    return !withReadouts ||
           (StoreDemoFootRace(*footCards, error) && StoreDemoScoreRace(*scoreCards, error));
}

void PrintCardpairDemo(const QString& footPath, const QString& scorePath, bool withReadouts) {
    Print(QStringLiteral("Created %1 (Foot-O) and %2 (Score-O).").arg(footPath, scorePath));
    Print(QStringLiteral("Cards: 1001-1003 Foot-O only, 2001-2003 Score-O only, 3001-3002 both, "
                         "9001 neither. Foot-O courses: A 31-32-33-34 (odd runner numbers), "
                         "B 35-33-36 (even). Score-O: controls 31-37 worth 10 to 40 points, "
                         "45 min limit, 5 points per started minute over."));
    if (withReadouts)
        Print(QStringLiteral("With the readouts of a finished race: Foot-O runners 1-15 (cards "
                             "1004-1013 added), Score-O runners 11-25 (cards 2004-2013 added); "
                             "see \"kavro-event results EVENT\"."));
}

} // namespace kavro::tool
