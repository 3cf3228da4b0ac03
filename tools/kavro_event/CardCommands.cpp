// simulate-card and demo-cardpair: simulated card readouts for the card
// reader's simulator port, and the two demo events of the twin card reader.

#include "CardStore.h"
#include "SimulatedReadout.h"
#include "ToolSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocalSocket>

namespace kavro::tool {

namespace {

constexpr int kTimeoutMs = 3000;

int SimulateCard(const QStringList& words) {
    const QString usage =
        QStringLiteral("simulate-card KIND CARD START FINISH [CODE@TIME ...] [--port N]");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("port")}, {}, 4, 1000, &args, &error))
        return UsageFail(usage, error);
    const QString line = args.positional.join(u' ');
    if (!controls::ParseSimulatedReadout(line, &error))
        return UsageFail(usage, error);
    bool ok = true;
    const int port =
        args.Has(QStringLiteral("port")) ? args.Value(QStringLiteral("port")).toInt(&ok) : 1;
    if (!ok || port < 1)
        return UsageFail(usage, QStringLiteral("--port needs a positive number"));
    QLocalSocket socket;
    socket.connectToServer(controls::SimulatorSocketName(port));
    if (!socket.waitForConnected(kTimeoutMs))
        return Fail(kExitFailed,
                    QStringLiteral("No card reader listens on simulator port %1: open the "
                                   "reader's port in the station first (%2).")
                        .arg(port)
                        .arg(socket.errorString()));
    socket.write((line + u'\n').toUtf8());
    socket.flush();
    if (!socket.waitForReadyRead(kTimeoutMs))
        return Fail(kExitFailed, QStringLiteral("The card reader did not answer."));
    const QByteArray answer = socket.readLine().trimmed();
    if (answer != "OK")
        return Fail(kExitFailed,
                    QStringLiteral("The card reader refused the readout (see its status)."));
    Print(QStringLiteral("Sent: %1").arg(line));
    return kExitOk;
}

struct DemoRunner {
    int number;
    const char* name;
    int card;
};

bool CreateCardEvent(const QString& path, const QString& name, const QString& code,
                     const QList<DemoRunner>& people, QString* error) {
    auto store = client::CreateEventStore(path, name, code, error);
    if (!store)
        return false;
    QList<client::RunnerRow> runners;
    for (const DemoRunner& person : people) {
        client::RunnerRow row;
        row.number = person.number;
        row.name1 = QString::fromUtf8(person.name);
        row.cardNumber = person.card;
        runners.append(row);
    }
    if (!store->Import({}, runners, error))
        return false;
    store.reset();
    return client::CardStore::Open(path, error) != nullptr;
}

int DemoCardpair(const QStringList& words) {
    const QString usage = QStringLiteral("demo-cardpair FOOT_EVENT SCORE_EVENT");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 2, 2, &args, &error))
        return UsageFail(usage, error);
    const QString footPath = args.positional[0];
    const QString scorePath = args.positional[1];
    // Cards 1001-1003 only Foot-O, 2001-2003 only Score-O, 3001-3002 both; 9001 neither.
    const QList<DemoRunner> foot = {{1, "Sato Taro", 1001},
                                    {2, "Suzuki Ken", 1002},
                                    {3, "Takahashi Yui", 1003},
                                    {4, "Tanaka Mei", 3001},
                                    {5, "Ito Sho", 3002}};
    const QList<DemoRunner> score = {{11, "Watanabe Rin", 2001},
                                     {12, "Yamamoto Jun", 2002},
                                     {13, "Nakamura Aoi", 2003},
                                     {14, "Tanaka Mei", 3001},
                                     {15, "Ito Sho", 3002}};
    if (!CreateCardEvent(footPath, QStringLiteral("Demo Foot-O"), QStringLiteral("DEMOFOOT"), foot,
                         &error) ||
        !CreateCardEvent(scorePath, QStringLiteral("Demo Score-O"), QStringLiteral("DEMOSCORE"),
                         score, &error))
        return Fail(kExitFailed, error);
    auto footCards = client::CardStore::Open(footPath, &error);
    auto scoreCards = footCards ? client::CardStore::Open(scorePath, &error) : nullptr;
    if (!scoreCards)
        return Fail(kExitFailed, error);
    bool ok = footCards->SetCourse(QStringLiteral("A"), {31, 32, 33, 34}, &error) &&
              footCards->SetCourse(QStringLiteral("B"), {35, 33, 36}, &error);
    for (const DemoRunner& person : foot)
        ok = ok && footCards->SetRunnerCourse(
                       person.number, person.number % 2 ? QStringLiteral("A") : QStringLiteral("B"),
                       &error);
    client::ScoreCourse course;
    course.points = {{31, 10}, {32, 10}, {33, 20}, {34, 20}, {35, 30}, {36, 30}, {37, 40}};
    course.timeLimitSeconds = 45 * 60;
    course.penaltyPerMinute = 5;
    ok = ok && scoreCards->SetScoreCourse(course, &error) &&
         scoreCards->SetManualScore(13, client::ManualScore{kNoNumber, 15}, &error);
    if (!ok)
        return Fail(kExitFailed, error);
    Print(QStringLiteral("Created %1 (Foot-O) and %2 (Score-O).").arg(footPath, scorePath));
    Print(QStringLiteral("Cards: 1001-1003 Foot-O only, 2001-2003 Score-O only, 3001-3002 both, "
                         "9001 neither. Score-O: 45 min limit, 5 points per started minute over."));
    return kExitOk;
}

} // namespace

QList<Command> CardCommands() {
    return {
        {QStringLiteral("simulate-card"),
         QStringLiteral("simulate-card KIND CARD START FINISH [CODE@TIME ...] [--port N]"),
         QStringLiteral("send one simulated readout to an open card reader"),
         QStringLiteral(
             "Sends a readout to the simulator port N (default 1) of a card reader "
             "whose port is open. KIND is 0 or 1, times are hh:mm:ss of today or \"-\".\n"
             "Example: simulate-card 0 2001 10:00:00 10:47:30 31@10:05:00 "
             "35@10:20:00 31@10:30:00"),
         SimulateCard},
        {QStringLiteral("demo-cardpair"), QStringLiteral("demo-cardpair FOOT_EVENT SCORE_EVENT"),
         QStringLiteral("create the Foot-O and Score-O demo events of the twin card reader"),
         QStringLiteral("Creates two new events: Foot-O runners with courses and cards, and "
                        "Score-O runners with cards on a score course (points per control, a "
                        "45-minute limit, 5 points per started minute over it)."),
         DemoCardpair},
    };
}

} // namespace kavro::tool
