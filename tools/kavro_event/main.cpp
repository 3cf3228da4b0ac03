// kavro-event: creates, fills and inspects the event files of the Kavro
// client library. Run "kavro-event --help" for the commands.

#include "Command.h"
#include "ProgramCommandLine.h"
#include "SingleInstance.h"
#include "ToolSupport.h"
#include "text/ClientTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace kavro::tool {

// Turns one command line into one exit code. The command groups are joined into a single list, the
// first word picks an entry by its name, and that entry's run function gets the words after it.
// The overview, the lookup and the help of one command all read that same list, so a command added
// to a group appears in all three. The group names are expanded twice: here to declare a function
// for each, and in AllCommands to call them.
#define KAVRO_COMMAND_GROUP(group) QList<Command> group();
#include "CommandGroups.def"
#undef KAVRO_COMMAND_GROUP

namespace {

QList<Command> AllCommands() {
    QList<Command> all;
// The include expands to one append per group, so the order of the groups in CommandGroups.def is
// also the order of the printed overview.
#define KAVRO_COMMAND_GROUP(group) all += group();
#include "CommandGroups.def"
#undef KAVRO_COMMAND_GROUP
    return all;
}

void PrintOverview(const QList<Command>& commands) {
    Print(QStringLiteral("Usage: kavro-event COMMAND [ARGUMENTS]"));
    Print(QStringLiteral("Creates, fills and inspects Kavro event files (SQLite)."));
    Print(QString());
    Print(QStringLiteral("Commands:"));
    for (const Command& command : commands)
        Print(QStringLiteral("  %1  %2").arg(command.name.leftJustified(15), command.summary));
    Print(QString());
    Print(
        QStringLiteral("\"kavro-event help COMMAND\" or \"kavro-event COMMAND --help\" explains a "
                       "command."));
    Print(QStringLiteral("Exit codes: 0 done; 1 the operation failed (wrong or refused data, a "
                         "file that is not an event);"));
    Print(QStringLiteral("2 wrong command line (unknown command or option, missing argument, a "
                         "named file that does not exist or cannot be read)."));
    Print(QStringLiteral("\"kavro-event --version\" prints the version."));
}

void PrintCommandHelp(const Command& command) {
    Print(QStringLiteral("Usage: kavro-event %1").arg(command.usage));
    Print(command.summary);
    if (!command.details.isEmpty()) {
        Print(QString());
        Print(command.details);
    }
}

// The result points into the list passed in, so that list must outlive it. The match is exact,
// letter case included, and of two commands with one name the first wins.
const Command* Find(const QList<Command>& commands, const QString& name) {
    for (const Command& command : commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

bool IsHelp(const QString& word) {
    return word == QStringLiteral("--help") || word == QStringLiteral("-h");
}

int Run(const QStringList& words) {
    const QList<Command> commands = AllCommands();
    if (words.isEmpty()) {
        PrintOverview(commands);
        return kExitUsage;
    }
    if (IsHelp(words.first())) {
        PrintOverview(commands);
        return kExitOk;
    }
    if (words.first() == QStringLiteral("--version")) {
        Print(QStringLiteral("kavro-event ") + ProgramVersion());
        return kExitOk;
    }
    if (words.first() == QStringLiteral("help")) {
        if (words.size() == 1) {
            PrintOverview(commands);
            return kExitOk;
        }
        const Command* command = Find(commands, words[1]);
        if (!command)
            return Fail(
                kExitUsage,
                QStringLiteral("unknown command \"%1\"; see kavro-event --help").arg(words[1]));
        PrintCommandHelp(*command);
        return kExitOk;
    }
    const Command* command = Find(commands, words.first());
    if (!command)
        return Fail(
            kExitUsage,
            QStringLiteral("unknown command \"%1\"; see kavro-event --help").arg(words.first()));
    const QStringList rest = words.mid(1);
    if (std::any_of(rest.begin(), rest.end(), IsHelp)) {
        PrintCommandHelp(*command);
        return kExitOk;
    }
    return command->run(rest);
}

// "splits" draws PDFs, and fonts need a GUI application: one on the
// offscreen platform, which needs no display. Every other command runs
// without one.
std::unique_ptr<QCoreApplication> NewApplication(int& argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "splits") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's GUI wants a runtime folder and says so on standard error
        // without one: the user's private one, as the programs use.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            if (const std::optional<QString> folder = UserRuntimeFolder())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(*folder));
        }
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace
} // namespace kavro::tool

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = kavro::tool::NewApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavro-event"));
    // The tool's lines are English, each error one line of its own: the
    // client library's messages in English too, and its connection log (which
    // would say again what the tool reports) off.
    kavro::client::UseBuiltInClientTexts();
    QLoggingCategory::setFilterRules(QStringLiteral("kavro.connection=false"));
    // A command that runs out of memory (a huge input) ends with a message
    // instead of an abort. Every write of an event is one transaction, so an
    // interrupted command has changed nothing.
    try {
        return kavro::tool::Run(QCoreApplication::arguments().mid(1));
    } catch (const std::bad_alloc&) {
        return kavro::tool::Fail(kavro::tool::kExitFailed,
                                 QStringLiteral("out of memory; the command was stopped (an "
                                                "event is only changed by whole transactions)"));
    }
}
