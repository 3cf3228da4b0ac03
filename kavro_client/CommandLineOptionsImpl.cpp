#include "CommandLineOptionsImpl.h"

namespace kavro::client {

QStringList CommandLineOptionsImpl::SplitWords(const QString& commandLine) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar ch : commandLine) {
        if (ch == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (ch == u' ' || ch == u'\t')) {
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

void CommandLineOptionsImpl::Parse(kavro::ExtraDataSystem* /*extraDataSystem*/,
                                   const QString& commandLine) {
    serverName_.clear();
    noAutoConnect_ = false;
    static const QStringList serverPrefixes = {QStringLiteral("/server:"),
                                               QStringLiteral("--server=")};
    for (const QString& word : SplitWords(commandLine)) {
        if (word.compare(QStringLiteral("/noauto"), Qt::CaseInsensitive) == 0 ||
            word.compare(QStringLiteral("--no-auto-connect"), Qt::CaseInsensitive) == 0) {
            noAutoConnect_ = true;
            continue;
        }
        for (const QString& prefix : serverPrefixes) {
            if (word.startsWith(prefix, Qt::CaseInsensitive)) {
                serverName_ = word.mid(prefix.size());
                break;
            }
        }
    }
}

} // namespace kavro::client
