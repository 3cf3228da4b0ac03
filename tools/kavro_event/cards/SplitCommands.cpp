// kavro-event splits: the split ticket of a card's latest readout, as the
// card station prints it, as text or as a PDF.

#include "CommonSettings.h"
#include "SplitTicketDocument.h"
#include "SplitTicketPrinter.h"
#include "TextResources.h"
#include "ToolSupport.h"
#include "WholeFile.h"
#include "results/SplitTicketBuilder.h"

namespace kavro::tool {

namespace {

const QString kUsage = QStringLiteral("splits EVENT CARD [--output FILE]");

// Decides the output format by name alone, in any letter case: "ticket.PDF" is a PDF,
// "ticket.pdf.txt" is text.
bool IsPdfName(const QString& path) {
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// Sends the finished ticket to one of three places: standard output, a PDF or a text file. Each
// failed write returns kExitFailed, and the "Wrote" line is reached only after a file has been
// written.
int WriteTicket(const SplitTicket& ticket, const QString& output) {
    QString error;
    // An empty name means standard output. No confirmation is printed on this path, so the output
    // holds nothing but the ticket and can be piped on.
    if (output.isEmpty()) {
        if (!PrintBytes(controls::SplitTicketText(ticket).toUtf8()))
            return Fail(kExitFailed,
                        QStringLiteral("the ticket cannot be written to standard output"));
        return kExitOk;
    }
    if (IsPdfName(output)) {
        // On the paper the station prints on.
        const controls::TicketSettings settings = controls::ReadTicketSettings();
        // A problem in the settings is only a warning; the PDF is still made with whatever paper
        // the settings came back with.
        if (!settings.problem.isEmpty())
            Warn(settings.problem);
        if (!controls::WriteSplitTicketPdf(ticket, settings.paper, output, &error))
            return Fail(kExitFailed, error);
    } else if (!WriteWholeFile(output, controls::SplitTicketText(ticket).toUtf8(), &error)) {
        return Fail(kExitFailed, error);
    }
    Print(QStringLiteral("Wrote %1: the split ticket of card %2.")
              .arg(output)
              .arg(ticket.result.cardNumber));
    return kExitOk;
}

// Checks run from cheap to costly: the words first, then the event file, then the settings and
// texts, and only then is the event read. A mistyped card number is thus reported without opening
// the event.
int Splits(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("output")}, {}, 2, 2, &args, &error))
        return UsageFail(kUsage, error);
    const QString event = args.positional[0];
    bool isNumber = false;
    // toInt clears isNumber for text such as "12a" and for numbers too large for an int, such as
    // 3000000000. "0" and "-5" do convert, so the range test below has to refuse them.
    const int card = args.positional[1].toInt(&isNumber);
    if (!isNumber || card <= 0)
        return UsageFail(
            kUsage, QStringLiteral("the card \"%1\" is not a card number").arg(args.positional[1]));
    const QString output = args.Value(QStringLiteral("output"));
    // WriteTicket takes an empty name as standard output, so an --output given with an empty value
    // is refused here; otherwise it would silently act as if the option were absent.
    if (args.Has(QStringLiteral("output")) && output.isEmpty())
        return UsageFail(kUsage, QStringLiteral("--output needs a file name"));
    if (const auto unreadable = UnreadableEventFile(event))
        return *unreadable;
    // The ticket speaks the programs' language (settings and language files
    // beside the tool, as for the programs).
    LoadCommonSettings();
    // Has to come before the ticket is built and turned into text, because both may take words
    // from the loaded language.
    LoadTextResources();
    int exitCode = kExitFailed;
    const std::optional<client::ResultSource> source = ReadEventResultSource(event, &exitCode);
    if (!source)
        return exitCode;
    QString reason;
    // Gives no ticket when the card has nothing to show; `reason` then carries the message for the
    // user, and the command fails without touching the output file.
    const std::optional<SplitTicket> ticket = client::BuildSplitTicket(*source, card, &reason);
    if (!ticket)
        return Fail(kExitFailed, reason);
    return WriteTicket(*ticket, output);
}

} // namespace

// The help text promises exit code 1 and the replacing of FILE as a whole, so it must be kept in
// step with Splits and WriteTicket.
QList<Command> SplitCommands() {
    return {
        {QStringLiteral("splits"), kUsage,
         QStringLiteral("the split ticket of a card's latest readout, as the station prints it"),
         QStringLiteral(
             "Writes the split ticket of the latest readout of CARD in a Foot-O or Score-O "
             "event, as the card station prints it with \"Print split tickets\": the event, the "
             "runner, club, card, start, finish, time, status and place so far; for Foot-O each "
             "control of the course with its split time, leg time and leg place so far, then "
             "the finish; for Score-O each control that counts with its points, then raw points, "
             "penalty, result and place so far.\n"
             "Without --output the ticket goes to standard output as text. --output FILE "
             "replaces FILE as a whole: a PDF for a name ending in .pdf (on the paper of the "
             "user's [SplitTickets] Paper= in KavroControls.ini, 80mm by default), text "
             "otherwise. Fails (exit 1) when the event holds no readout of the card, or when "
             "its latest readout counts for no runner's result."),
         Splits},
    };
}

} // namespace kavro::tool
