/*
 * Reads the client's options in one pass over the words of a command line, after clearing what an
 * earlier Parse left. Words that fit no option are collected, not refused.
 */
#include "CommandLineOptionsImpl.h"

#include "ProgramCommandLine.h"

namespace kavro::client {

namespace {

bool IsWord(const QString& word, const QString& option) {
    return word.compare(option, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList CommandLineOptionsImpl::SplitWords(const QString& commandLine) {
    return SplitCommandLine(commandLine);
}

void CommandLineOptionsImpl::Parse(kavro::ExtraDataSystem* /*extraDataSystem*/,
                                   const QString& commandLine) {
    serverName_.clear();
    noAutoConnect_ = false;
    unknownWords_.clear();
    static const QStringList serverPrefixes = {QStringLiteral("/server:"),
                                               QStringLiteral("--server=")};
    static const QString serverOption = QStringLiteral("--server");
    const QStringList words = SplitWords(commandLine);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (IsWord(word, QStringLiteral("/noauto")) ||
            IsWord(word, QStringLiteral("--no-auto-connect"))) {
            noAutoConnect_ = true;
            continue;
        }
        // The next word is taken as it is, even if it looks like an option. A --server at the end
        // fits no prefix below, as it lacks the equals sign, and ends up unknown.
        if (IsWord(word, serverOption) && i + 1 < words.size()) {
            serverName_ = words[++i];
            continue;
        }
        bool understood = false;
        for (const QString& prefix : serverPrefixes) {
            if (word.startsWith(prefix, Qt::CaseInsensitive)) {
                // May be empty: after "/server:a /server:" no server name is left.
                serverName_ = word.mid(prefix.size());
                understood = true;
                break;
            }
        }
        if (!understood)
            unknownWords_.append(word);
    }
}

} // namespace kavro::client
