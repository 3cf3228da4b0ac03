/*
 * Turns argument lists into one command-line text and back, and answers the help and version
 * options. JoinCommandLine and SplitCommandLine share one quoting rule and must change together.
 * CaptureProgramArguments fills a static list that GivenProgramArguments prefers over Qt's own;
 * WindowSystemArguments compares the two lists, so it needs both the capture and an application
 * object. AnswerInformationOption reads argv itself and does not depend on the capture.
 */
#include "ProgramCommandLine.h"

#include "CommonSettings.h"
#include "TextResources.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

#ifndef KAVRO_VERSION
#define KAVRO_VERSION "0"
#endif

namespace kavro {

namespace {

const QChar kQuote = u'"';

// No value means nothing was captured; an empty list means the program was started without
// arguments. GivenProgramArguments falls back to Qt only in the first case.
std::optional<QStringList>& CapturedArguments() {
    static std::optional<QStringList> arguments;
    return arguments;
}

// An empty argument needs quotes because it would otherwise vanish between the joining spaces.
bool NeedsQuotes(const QString& argument) {
    return argument.isEmpty() || argument.contains(u' ') || argument.contains(u'\t') ||
           argument.contains(kQuote);
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

enum class InformationOption { None, Help, Version };

// The first matching word decides: "--version --help" prints the version.
InformationOption FindInformationOption(const QStringList& arguments) {
    for (const QString& word : arguments) {
        if (word == QStringLiteral("--help") || word == QStringLiteral("-h") ||
            word == QStringLiteral("/?"))
            return InformationOption::Help;
        if (word == QStringLiteral("--version"))
            return InformationOption::Version;
    }
    return InformationOption::None;
}

void PrintLine(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

QString JoinCommandLine(const QStringList& arguments) {
    QStringList words;
    words.reserve(arguments.size());
    for (const QString& argument : arguments) {
        if (!NeedsQuotes(argument)) {
            words.append(argument);
            continue;
        }
        QString quoted = argument;
        // The argument say "hi" is written as "say ""hi""", which SplitCommandLine reads back as
        // one word.
        quoted.replace(kQuote, QStringLiteral("\"\""));
        words.append(kQuote + quoted + kQuote);
    }
    return words.join(u' ');
}

QStringList SplitCommandLine(const QString& commandLine) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar ch = commandLine.at(i);
        if (ch == kQuote) {
            // Looks one character ahead: inside quotes a doubled quote is one literal quote and
            // both characters are used up, so "a""b" reads as a"b. Any other quote opens or closes
            // the quoted part.
            if (quoted && i + 1 < commandLine.size() && commandLine.at(i + 1) == kQuote) {
                word += kQuote; // "" inside quotes
                ++i;
            } else {
                quoted = !quoted;
            }
            // A quote starts a word even if no character follows, so "" yields an empty word
            // instead of being lost.
            inWord = true;
        } else if (!quoted && (ch == u' ' || ch == u'\t')) {
            // Without this test a run of blanks would add empty words.
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

void CaptureProgramArguments(int argc, char** argv) {
    CapturedArguments() = ArgumentsOf(argc, argv);
}

QStringList GivenProgramArguments() {
    if (CapturedArguments())
        return *CapturedArguments();
    if (QCoreApplication::instance() == nullptr)
        return {};
    return QCoreApplication::arguments().mid(1);
}

QStringList WindowSystemArguments() {
    if (!CapturedArguments() || QCoreApplication::instance() == nullptr)
        return {};
    // What was captured but is missing from Qt's list was taken by Qt: captured "-style",
    // "fusion", "a.txt" against a remaining "a.txt" gives "-style", "fusion".
    return WordsNotIn(*CapturedArguments(), QCoreApplication::arguments().mid(1));
}

QStringList WordsNotIn(const QStringList& words, QStringList understood) {
    QStringList rest;
    for (const QString& word : words) {
        // Each match is struck from the by-value copy, so repeats count: "a", "a", "b" without one
        // "a" leaves "a", "b".
        const qsizetype at = understood.indexOf(word);
        if (at >= 0)
            understood.removeAt(at);
        else
            rest.append(word);
    }
    return rest;
}

void ResetCapturedProgramArgumentsForTest() {
    CapturedArguments().reset();
}

std::optional<int> AnswerInformationOption(int argc, char** argv, const QString& programName,
                                           const QString& usageKey) {
    const InformationOption option = FindInformationOption(ArgumentsOf(argc, argv));
    if (option == InformationOption::None)
        return std::nullopt;
    const QString version = programName + u' ' + ProgramVersion();
    if (option == InformationOption::Version) {
        PrintLine(version);
        return 0;
    }
    // The usage is a language text: the settings and texts are found beside
    // the executable, which needs an application object.
    int count = argc;
    // QCoreApplication keeps a reference to `count`, so `count` is declared first and outlives it.
    // The temporary object is destroyed on return.
    std::unique_ptr<QCoreApplication> core;
    if (QCoreApplication::instance() == nullptr)
        core = std::make_unique<QCoreApplication>(count, argv);
    LoadCommonSettings();
    LoadTextResources();
    QString usage = ResourceText(usageKey, true);
    // Resource texts may hold CR LF, while standard output gets plain LF line ends.
    usage.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    PrintLine(version);
    if (!usage.isEmpty())
        PrintLine(usage);
    return 0;
}

QString ProgramVersion() {
    return QStringLiteral(KAVRO_VERSION);
}

} // namespace kavro
