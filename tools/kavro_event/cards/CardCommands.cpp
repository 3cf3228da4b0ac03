// simulate-card and demo-cardpair: simulated card readouts for the card
// reader's simulator port, and the two demo events of the twin card reader.

#include "SimulatedReadout.h"
#include "ToolSupport.h"
#include "cards/CardDemo.h"

#include <QDateTime>
#include <QLocalSocket>

namespace kavro::tool {

namespace {

// Applies to the connection and to each answer separately, so sending many readouts may take
// longer in total.
constexpr int kTimeoutMs = 3000;

const QString kSimulateUsage = QStringLiteral(
    "simulate-card KIND CARD START FINISH [CODE@TIME ...] [--port N] | simulate-card --file FILE "
    "[--port N]");

// The readout lines of a file, each checked; false with the first bad line.
bool ReadReadoutLines(const QString& path, QStringList* lines, QString* error) {
    // The whole file is checked before SimulateCard opens a connection, so a bad last line means
    // that nothing is sent. On false, `lines` may already hold the good lines before the bad one.
    const auto fileLines = controls::ReadSimulatedReadoutFile(path, error);
    if (!fileLines)
        return false;
    for (const controls::SimulatedReadoutLine& line : *fileLines) {
        QString reason;
        // Parsed only to see whether it is valid; what gets sent is the text itself.
        if (!controls::ParseSimulatedReadout(line.text, &reason)) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(line.number).arg(reason);
            return false;
        }
        lines->append(line.text);
    }
    return true;
}

// Sends the lines to the reader, one at a time, each answered by the reader.
int SendReadouts(const QStringList& lines, int port) {
    QLocalSocket socket;
    const QString name = controls::SimulatorSocketName(port);
    // An empty name means that there is nothing to connect to. The test below then fails before
    // waiting, and both cases share one failure message.
    if (!name.isEmpty())
        socket.connectToServer(name);
    if (name.isEmpty() || !socket.waitForConnected(kTimeoutMs))
        return Fail(kExitFailed,
                    controls::SimulatorConnectFailure(port, socket.error(), socket.errorString()));
    for (const QString& line : lines) {
        // The newline ends a readout. The next one goes out only after the answer to this one has
        // been read, so an answer always belongs to the line just sent.
        socket.write((line + u'\n').toUtf8());
        socket.flush();
        // canReadLine is asked first because waitForReadyRead waits for new data: an answer that
        // is already buffered would otherwise run into the timeout.
        if (!socket.canReadLine() && !socket.waitForReadyRead(kTimeoutMs))
            return Fail(kExitFailed, QStringLiteral("The card reader did not answer."));
        const QByteArray answer = socket.readLine().trimmed();
        if (answer != "OK")
            return Fail(kExitFailed,
                        QStringLiteral("The card reader refused the readout \"%1\": %2")
                            .arg(line, QString::fromUtf8(answer.mid(6))));
        // Printed only after an "OK", so when a later readout fails, the output shows which ones
        // the reader has already taken.
        Print(QStringLiteral("Sent: %1").arg(line));
    }
    return kExitOk;
}

// Both forms of the command end as a list of checked lines for SendReadouts. Wrong input is a
// usage error with the command's usage line, while trouble with the reader gives kExitFailed.
int SimulateCard(const QStringList& words) {
    Arguments args;
    QString error;
    // The minimum is 0 because the --file form has no positional words; the other form checks its
    // own minimum of four further down.
    if (!ParseArguments(words, {QStringLiteral("port"), QStringLiteral("file")}, {}, 0, 1000, &args,
                        &error))
        return UsageFail(kSimulateUsage, error);
    // Starts as true for the default port 1, where toInt is not called. "--port abc" clears it,
    // and "--port 0" is caught by the range test.
    bool ok = true;
    const int port =
        args.Has(QStringLiteral("port")) ? args.Value(QStringLiteral("port")).toInt(&ok) : 1;
    if (!ok || port < 1)
        return UsageFail(kSimulateUsage, QStringLiteral("--port needs a positive number"));
    QStringList lines;
    if (args.Has(QStringLiteral("file"))) {
        if (!args.positional.isEmpty())
            return UsageFail(kSimulateUsage,
                             QStringLiteral("give either a readout or --file, not both"));
        if (!ReadReadoutLines(args.Value(QStringLiteral("file")), &lines, &error))
            return UsageFail(kSimulateUsage, error);
    } else {
        // KIND, CARD, START and FINISH are required; the punches after them may be left out.
        if (args.positional.size() < 4)
            return UsageFail(kSimulateUsage,
                             QStringLiteral("a readout needs KIND CARD START FINISH"));
        // Joined with spaces, the words form the same kind of line as in a file, so one parser and
        // one way of sending serve both. A "-" for a time gets this far because ParseArguments
        // does not take it for an option.
        lines << args.positional.join(u' ');
        if (!controls::ParseSimulatedReadout(lines.first(), &error))
            return UsageFail(kSimulateUsage, error);
    }
    return SendReadouts(lines, port);
}

const QString kDemoUsage = QStringLiteral("demo-cardpair FOOT_EVENT SCORE_EVENT [--with-readouts]");

int DemoCardpair(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {QStringLiteral("with-readouts")}, 2, 2, &args, &error))
        return UsageFail(kDemoUsage, error);
    // Both names are checked before anything is created, so a refused second URL does not leave
    // the first event behind on its own.
    for (const QString& event : args.positional) {
        if (const std::optional<int> refused = RefusedEventUrl(event))
            return *refused;
    }
    const bool withReadouts = args.Has(QStringLiteral("with-readouts"));
    // The order matters: the Foot-O event comes first, then the Score-O event, as in the usage
    // line.
    if (!CreateCardpairDemo(args.positional[0], args.positional[1], withReadouts, &error))
        return Fail(kExitFailed, error);
    PrintCardpairDemo(args.positional[0], args.positional[1], withReadouts);
    return kExitOk;
}

} // namespace

// Each entry holds the command's name, its usage, a short summary, the long help and the function
// to run. The help texts repeat details of the reader and of the demo events, such as runner
// numbers and ties, so they have to be changed along with CreateCardpairDemo. The usage strings
// are set up at program start, so a static initialiser in another file must not call this: they
// may not exist yet.
QList<Command> CardCommands() {
    return {
        {QStringLiteral("simulate-card"), kSimulateUsage,
         QStringLiteral("send simulated readouts to an open card reader"),
         QStringLiteral(
             "Sends a readout to the simulator port N (default 1) of a card reader "
             "whose port is open. KIND is 0 or 1 (the kind the reader type reads), times are "
             "hh:mm:ss of today or \"-\"; punches may be CODE@+SECONDS (since the start).\n"
             "Example: simulate-card 0 2001 10:00:00 10:47:30 31@10:05:00 "
             "35@10:20:00 31@10:30:00\n"
             "With --file, every line of FILE is one readout in that form (empty lines and "
             "lines starting with # are skipped); the file is checked whole before anything "
             "is sent, and sending stops at the first readout the reader refuses."),
         SimulateCard},
        {QStringLiteral("demo-cardpair"), kDemoUsage,
         QStringLiteral("create the Foot-O and Score-O demo events of the twin card reader"),
         QStringLiteral(
             "Creates two new events: Foot-O runners with courses and cards, and Score-O "
             "runners with cards on a score course (points per control, a 45-minute limit, 5 "
             "points per started minute over it).\n"
             "--with-readouts: ten more runners join each event, and the readouts of a finished "
             "race (started today at 10:00) are stored with their results, as the station "
             "stores them, so that \"results\" gives full lists. Foot-O: runners 3 and 5 tie on "
             "course A, 4 and 6 on course B, 9 missed control 33, 11 has no finish, 15 did not "
             "start. Score-O: 14 and 15 tie on points and time, as do 12 and 18; 11, 16 and 24 "
             "are over the time limit, 20 has no finish, 25 did not start."),
         DemoCardpair},
    };
}

} // namespace kavro::tool
