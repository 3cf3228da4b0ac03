// read-cards and emulate-reader: reading cards from a real card reader (or a
// pseudo-terminal), and a byte-level emulator of the three reader types to
// read from.

#include "LineFault.h"
#include "ReaderMessages.h"
#include "ReadoutLine.h"
#include "SerialReaderPort.h"
#include "SimulatedReadout.h"
#include "StationEmulator.h"
#include "ToolSupport.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace kavro::tool {

namespace {

using controls::ReaderPortFault;

const QString kReadUsage =
    QStringLiteral("read-cards DEVICE --reader-type 0|1|2 [--count N] [--timeout SECONDS]");
const QString kEmulateUsage =
    QStringLiteral("emulate-reader --reader-type 0|1|2 [--file READOUTS] [--old-station] "
                   "[--line-fault bad-check|cut|cut-removed] [--chunk-size BYTES]");

constexpr int kLingerMs = 3000; // an idle emulator waits this long for its host to finish

// The result of toInt has to be checked through `ok`: text that is no number gives 0, which is
// itself a valid reader type. `type` is written even when the check fails, so a caller must not
// use it after false.
bool ReaderTypeOption(const Arguments& args, int* type, QString* error) {
    bool ok = false;
    *type = args.Value(QStringLiteral("reader-type")).toInt(&ok);
    if (!args.Has(QStringLiteral("reader-type")) || !ok || !reader::IsReaderType(*type)) {
        *error = QStringLiteral("--reader-type must be 0 (Emit 250), 1 (MTR4) or 2 (SI station)");
        return false;
    }
    return true;
}

// Opens the port and then lets signals do the work: a card read prints a line, a fault or the
// timer ends the event loop, and the value given to loop.exit becomes the exit code.
int ReadCards(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(
            words,
            {QStringLiteral("reader-type"), QStringLiteral("count"), QStringLiteral("timeout")}, {},
            1, 1, &args, &error))
        return UsageFail(kReadUsage, error);
    int type = 0;
    if (!ReaderTypeOption(args, &type, &error))
        return UsageFail(kReadUsage, error);
    // Starts as true because the conversions below run just for options that were given; one left
    // out must not count as a bad number.
    bool ok = true;
    // Inside, 0 means no limit. A typed --count 0 is therefore refused below instead of quietly
    // reading without end.
    const int count =
        args.Has(QStringLiteral("count")) ? args.Value(QStringLiteral("count")).toInt(&ok) : 0;
    if (!ok || count < 0 || (args.Has(QStringLiteral("count")) && count == 0))
        return UsageFail(kReadUsage, QStringLiteral("--count needs a positive number"));
    // Follows the same scheme, with 0 for no timeout. Fractions are accepted, so 0.5 waits half a
    // second.
    const double timeout = args.Has(QStringLiteral("timeout"))
                               ? args.Value(QStringLiteral("timeout")).toDouble(&ok)
                               : 0.0;
    if (!ok || timeout < 0 || (args.Has(QStringLiteral("timeout")) && timeout <= 0))
        return UsageFail(kReadUsage,
                         QStringLiteral("--timeout needs a positive number of seconds"));

    const QString device = args.positional.first();
    controls::SerialReaderPort port(type);
    ReaderPortFault fault;
    // A fault while opening comes back here through `fault`; one that strikes later arrives
    // through the Failed signal, with the same message text.
    if (!port.Open(device, &fault))
        return Fail(kExitFailed, controls::EnglishText(controls::PortFaultMessage(fault, type)));

    QEventLoop loop;
    QTimer wait;
    // Runs out once per start, and starting it again while it runs begins the interval anew.
    wait.setSingleShot(true);
    int read = 0;
    QObject::connect(&port, &controls::SerialReaderPort::CardRead,
                     [&](const reader::CardReadout& readout) {
                         Print(reader::FormatReadoutLine(readout));
                         ++read;
                         // The count is tested first, so the last card wanted ends the loop: with
                         // --count 3 the third does. Before that, a card restarts the timer, which
                         // makes the timeout the longest wait for the next card and not a limit on
                         // the whole run.
                         if (count > 0 && read >= count)
                             loop.exit(kExitOk);
                         else if (timeout > 0)
                             wait.start();
                     });
    // A card that cannot be read is warned about and reading goes on. It does not add to the
    // count, and it does not restart the timer.
    QObject::connect(&port, &controls::SerialReaderPort::ReadFailed,
                     [](int card, reader::ReadFault why, const QString& detail) {
                         Warn(controls::EnglishText(controls::ReadFaultMessage(card, why, detail)));
                     });
    QObject::connect(&port, &controls::SerialReaderPort::Retrying,
                     [](int card, const QString& detail) {
                         Warn(controls::EnglishText(controls::RetryMessage(card, detail)));
                     });
    QObject::connect(
        &port, &controls::SerialReaderPort::Failed, [&](const ReaderPortFault& failure) {
            // Fail prints the message and hands back the exit code, which travels through the loop
            // to the return value of ReadCards.
            loop.exit(Fail(kExitFailed,
                           controls::EnglishText(controls::PortFaultMessage(failure, type))));
        });
    QObject::connect(&wait, &QTimer::timeout, [&] {
        loop.exit(Fail(kExitFailed, QStringLiteral("no card within %1 s").arg(timeout)));
    });
    // The first wait begins after the port has opened, so the time spent opening does not count.
    // The timer works in milliseconds: 2.5 becomes 2500.
    if (timeout > 0) {
        wait.setInterval(static_cast<int>(timeout * 1000));
        wait.start();
    }
    const int code = loop.exec();
    // Reported after the loop, however it ended, and without changing the exit code: dropped
    // frames alone do not make the run a failure.
    if (port.CorruptFrames() > 0)
        Warn(QStringLiteral("%1 corrupt frames dropped").arg(port.CorruptFrames()));
    return code;
}

// The readouts of a file, each checked and accepted by the emulator.
bool PlayFile(reader::StationEmulator& emulator, const QString& path, QString* error) {
    // The file reader keeps the number of each line, which the error below needs to point at the
    // right one.
    const auto lines = controls::ReadSimulatedReadoutFile(path, error);
    if (!lines)
        return false;
    for (const controls::SimulatedReadoutLine& line : *lines) {
        QString reason;
        const auto readout = reader::ParseReadoutLine(line.text, &reason);
        // Either step may refuse the line and put its cause in `reason`; the message then reads
        // like "cards.txt:3: cause". The first refused line ends the whole file, since the caller
        // gives up on false.
        if (!readout || !emulator.Play(*readout, &reason)) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(line.number).arg(reason);
            return false;
        }
    }
    return true;
}

// The line of the emulator: the station's speed, the fault done to the
// first reply of every card, and the chunk size.
bool EmulatorOptions(const Arguments& args, reader::StationEmulator::Options* options,
                     QString* error) {
    // Options that are not given keep the defaults of the Options type, apart from this one, which
    // is set either way.
    options->oldSiStation = args.Has(QStringLiteral("old-station"));
    if (args.Has(QStringLiteral("line-fault"))) {
        const auto kind = reader::LineFaultKindNamed(args.Value(QStringLiteral("line-fault")));
        // The names in the message come from the same place as the lookup, so a new fault kind
        // shows up there by itself; the usage text has to be changed by hand.
        if (!kind) {
            *error = QStringLiteral("--line-fault must be one of: %1")
                         .arg(reader::LineFaultKindNames().join(QStringLiteral(", ")));
            return false;
        }
        options->cardFault.kind = *kind;
    }
    if (args.Has(QStringLiteral("chunk-size"))) {
        bool ok = false;
        // Stored before it is checked, so after false the options hold an unusable size and must
        // be dropped, as EmulateReader does.
        options->chunkSize = args.Value(QStringLiteral("chunk-size")).toInt(&ok);
        if (!ok || options->chunkSize <= 0) {
            *error = QStringLiteral("--chunk-size needs a positive number of bytes");
            return false;
        }
    }
    return true;
}

// Checks the options, starts the emulator, hands it the file and prints the device path, in that
// order. After that the event loop serves the host, takes lines from standard input and watches
// for the end.
int EmulateReader(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words,
                        {QStringLiteral("reader-type"), QStringLiteral("file"),
                         QStringLiteral("line-fault"), QStringLiteral("chunk-size")},
                        {QStringLiteral("old-station")}, 0, 0, &args, &error))
        return UsageFail(kEmulateUsage, error);
    int type = 0;
    if (!ReaderTypeOption(args, &type, &error))
        return UsageFail(kEmulateUsage, error);
    reader::StationEmulator::Options options;
    if (!EmulatorOptions(args, &options, &error))
        return UsageFail(kEmulateUsage, error);
    reader::StationEmulator emulator(type, options);
    if (!emulator.Start(&error))
        return Fail(kExitFailed, error);
    // The file is loaded before the path is printed, so a bad line ends the command before a host
    // has been told of the device.
    if (args.Has(QStringLiteral("file")) &&
        !PlayFile(emulator, args.Value(QStringLiteral("file")), &error))
        return UsageFail(kEmulateUsage, error);
    Print(emulator.DevicePath());

    QEventLoop loop;
    QObject::connect(&emulator, &reader::StationEmulator::CardDone,
                     [](int card) { Print(QStringLiteral("Card %1 read out").arg(card)); });
    // More readouts come a line at a time on standard input, until its end.
    bool inputEnded = false;
    // Holds what has arrived without its newline yet. A line may come in pieces, such as "0 1001 -
    // - 31" and then "@+300". Keeping bytes instead of text also lets a UTF-8 character split
    // between two reads be decoded whole.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[1024];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // 0 is the end of the input and a negative size an error; both count as the end.
        if (size <= 0) {
            inputEnded = true;
            // At the end of the input the descriptor stays readable, so the notifier would fire
            // again and again if it were left on.
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, size);
        qsizetype end = 0;
        // One read may bring several lines, so the loop runs until no newline is left and the
        // remainder waits for the next read.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            // Removed before the line is looked at; otherwise the `continue` for an empty or #
            // line would find the same line forever.
            pending.remove(0, end + 1);
            QString reason;
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const auto readout = reader::ParseReadoutLine(line, &reason);
            // A bad line is warned about and dropped, while in PlayFile it ends the command:
            // whoever types can simply enter the next one.
            if (!readout || !emulator.Play(*readout, &reason))
                Warn(reason);
        }
    });
    // Ends once the input has ended and every card has been played, when the
    // host lets go of the device (or a little later).
    QTimer check;
    // How long the emulator has been idle without a break, counted in steps of the timer's
    // interval.
    int idleMs = 0;
    QObject::connect(&check, &QTimer::timeout, [&] {
        // Falls back to 0 as soon as a card is being played or the input is still open, so short
        // idle moments do not add up.
        idleMs = inputEnded && emulator.Idle() ? idleMs + check.interval() : 0;
        // With the host gone, the first idle tick ends the loop. With it still attached, the time
        // has to reach 3000 ms, which takes 60 ticks of 50 ms, so the host can finish with the
        // last card.
        if (idleMs > 0 && (!emulator.HostAttached() || idleMs >= kLingerMs))
            loop.exit(kExitOk);
    });
    check.start(50);
    return loop.exec();
}

} // namespace

// Describes the two commands with their handlers. The help texts repeat what is set elsewhere,
// such as the reader types, the fault names and the printed line form, and have to follow when
// those change.
QList<Command> ReaderCommands() {
    return {
        {QStringLiteral("read-cards"), kReadUsage,
         QStringLiteral("read cards from a card reader and print one readout line each"),
         QStringLiteral(
             "Opens DEVICE (a serial port such as /dev/ttyUSB0, or a pseudo-terminal) for the "
             "reader type: 0 Emit 250 (9600 baud 8N2), 1 MTR4 (9600 8N1), 2 SI station in "
             "extended protocol (38400 8N1, then 4800 for old stations). Prints one line per "
             "card in the form that simulate-card --file reads:\n"
             "  SI cards:   1 CARD START FINISH CODE@hh:mm:ss ...  (times 24-hour, \"-\" when "
             "absent)\n"
             "  Emit cards: 0 CARD - - CODE@+SECONDS ...  (seconds since the start unit)\n"
             "Ends with 0 after N cards (--count; without it, until interrupted), with 1 when the "
             "device fails or no card comes within --timeout SECONDS. Cards that cannot be read, "
             "damaged replies asked for again (naming the card when it is known) and dropped "
             "corrupt frames are warned about on stderr."),
         ReadCards},
        {QStringLiteral("emulate-reader"), kEmulateUsage,
         QStringLiteral("emulate a card reader on a pseudo-terminal"),
         QStringLiteral(
             "Makes a pseudo-terminal and speaks the protocol of the reader type on it, byte for "
             "byte: 0 Emit 250, 1 MTR4, 2 SI station (--old-station: one at 4800 baud). "
             "--line-fault damages the first reply of every card once, as a bad line does: "
             "bad-check changes a byte (its CRC or checksum fails), cut stops it half way, "
             "cut-removed (SI) stops it half way and takes the card out, to insert it again a "
             "little later; --chunk-size sets the bytes written at a time (default 32). Prints "
             "the device path first; open it with read-cards or in the station's reader (type "
             "the path into the port box). Plays the readouts of --file (lines as simulate-card "
             "takes them; kind 0 for types 0 and 1, kind 1 for type 2), then each readout line "
             "typed on standard input, once a host has opened the device. Ends when the input "
             "has ended and every card has been read out."),
         EmulateReader},
    };
}

} // namespace kavro::tool
