#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kavro {

// The program's command line as one text, and back.
//
// The parts that read the command line (the desk's mode, the text resources'
// "/d", the client library's options) see it as one text. The arguments are
// joined with single spaces; an argument that is empty or holds a blank, a
// tab or a double quote is written in double quotes, with each double quote
// inside it doubled. So "--server=/data/my events/relay.kavro" stays one
// word, and splitting the text gives back the arguments as they were given.
QString JoinCommandLine(const QStringList& arguments);

// The words of a command line: split at blanks and tabs outside double
// quotes; the quotes are removed, and "" inside a quoted part is one double
// quote. Quotes may also stand inside a word: /server:"C:\My Events\a.kavro"
// is the one word /server:C:\My Events\a.kavro.
QStringList SplitCommandLine(const QString& commandLine);

// Keeps the arguments as the user gave them. Called by main() before the
// application object exists, which takes the window system's options (such
// as -style, -reverse, -platform NAME) out of its own argument list.
void CaptureProgramArguments(int argc, char** argv);

// The arguments after the program name as the user gave them: the captured
// ones, else those of the application object.
QStringList GivenProgramArguments();

// The given arguments that the application object took as the window
// system's own options; empty before it exists.
QStringList WindowSystemArguments();

// The words of `words` that are not in `understood`, in their order; each
// understood word is matched once.
QStringList WordsNotIn(const QStringList& words, QStringList understood);

// Test hook: forgets the captured arguments.
void ResetCapturedProgramArgumentsForTest();

// --help (also -h and /?) and --version: when the given arguments hold one,
// prints the usage (the text of usageKey in the program's language) or the
// program's name and version to standard output and gives the exit code 0;
// otherwise nothing. Runs before the application window exists; it creates
// a plain core application of its own when there is none.
std::optional<int> AnswerInformationOption(int argc, char** argv, const QString& programName,
                                           const QString& usageKey);

// The version of the programs ("2.0.0").
QString ProgramVersion();

} // namespace kavro
