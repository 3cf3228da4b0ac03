// simulate-card and demo-cardpair: simulated card readouts for the card
// reader's simulator port, and the two demo events of the twin card reader.

#include "CardDemo.h"
#include "SimulatedReadout.h"
#include "ToolSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocalSocket>

namespace kavro::tool {

namespace {

// Applies to each wait on its own: connecting may take this long, and the answer may then take as
// long again.
constexpr int kTimeoutMs = 3000;

// All checks on the words run before the socket is opened, so a malformed readout never reaches
// the reader. The command succeeds only when the reader itself answers OK; a finished write is not
// enough.
int SimulateCard(const QStringList& words) {
    const QString usage =
        QStringLiteral("simulate-card KIND CARD START FINISH [CODE@TIME ...] [--port N]");
    Arguments args;
    QString error;
    // The minimum of four covers KIND, CARD, START and FINISH; further words are CODE@TIME
    // punches, so at most 996 of them fit.
    if (!ParseArguments(words, {QStringLiteral("port")}, {}, 4, 1000, &args, &error))
        return UsageFail(usage, error);
    // The same joined text is checked here, sent below and echoed at the end, so what is printed
    // is exactly what was validated.
    const QString line = args.positional.join(u' ');
    if (!controls::ParseSimulatedReadout(line, &error))
        return UsageFail(usage, error);
    // Starts true because toInt() sets it only when --port is given; without the option the
    // default port 1 must pass the check. "--port abc" fails through ok, "--port 0" through the
    // range.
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
    // The line break marks the end of the readout, as the joined words contain no terminator of
    // their own.
    socket.write((line + u'\n').toUtf8());
    socket.flush();
    // No event loop runs in this command, so the blocking wait is what lets the socket receive the
    // answer.
    if (!socket.waitForReadyRead(kTimeoutMs))
        return Fail(kExitFailed, QStringLiteral("The card reader did not answer."));
    // Trimming removes the line end, so "OK\n" compares equal to "OK"; any other text, an empty
    // line included, counts as a refusal.
    const QByteArray answer = socket.readLine().trimmed();
    if (answer != "OK")
        return Fail(kExitFailed,
                    QStringLiteral("The card reader refused the readout (see its status)."));
    Print(QStringLiteral("Sent: %1").arg(line));
    return kExitOk;
}

// Takes exactly two event names, the Foot-O event first. The summary is printed only after
// creation has succeeded.
int DemoCardpair(const QStringList& words) {
    const QString usage = QStringLiteral("demo-cardpair FOOT_EVENT SCORE_EVENT");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 2, 2, &args, &error))
        return UsageFail(usage, error);
    if (!CreateCardpairDemo(args.positional[0], args.positional[1], &error))
        return Fail(kExitFailed, error);
    PrintCardpairDemo(args.positional[0], args.positional[1]);
    return kExitOk;
}

} // namespace

// The usage texts here are separate literals from those inside the command functions, so a change
// to the arguments has to be made in both places.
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
