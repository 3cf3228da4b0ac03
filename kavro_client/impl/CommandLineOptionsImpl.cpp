/*
 * Splits a program's command line into words and sorts them into event options, the
 * no-auto-connect switch and unknown words. AddEventOption must be called before Parse, which
 * recognises only the names declared by then; EventNamed reads what the last Parse stored.
 */
#include "impl/CommandLineOptionsImpl.h"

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

void CommandLineOptionsImpl::AddEventOption(const QString& name) {
    if (!optionNames_.contains(name, Qt::CaseInsensitive))
        optionNames_.append(name);
}

QString CommandLineOptionsImpl::EventNamed(const QString& name) const {
    return events_.value(name.toLower());
}

bool CommandLineOptionsImpl::ReadEventOption(const QStringList& words, qsizetype* index) {
    const QString& word = words[*index];
    for (const QString& name : optionNames_) {
        const QString key = name.toLower();
        // Only this form uses two words, so it moves the caller's index on and Parse skips the
        // value.
        if (IsWord(word, QStringLiteral("--") + name) && *index + 1 < words.size()) {
            events_.insert(key, words[++*index]);
            return true;
        }
        // "/server:a.kavro" gives "a.kavro": the rest after the prefix is kept in its own letter
        // case.
        for (const QString& prefix :
             {QStringLiteral("/%1:").arg(name), QStringLiteral("--%1=").arg(name)}) {
            if (word.startsWith(prefix, Qt::CaseInsensitive)) {
                events_.insert(key, word.mid(prefix.size()));
                return true;
            }
        }
    }
    return false;
}

void CommandLineOptionsImpl::Parse(kavro::ExtraDataSystem* /*extraDataSystem*/,
                                   const QString& commandLine) {
    // Results of an earlier Parse are dropped, while the declared option names stay.
    events_.clear();
    noAutoConnect_ = false;
    unknownWords_.clear();
    const QStringList words = SplitWords(commandLine);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (IsWord(word, QStringLiteral("/noauto")) ||
            IsWord(word, QStringLiteral("--no-auto-connect"))) {
            noAutoConnect_ = true;
            continue;
        }
        if (!ReadEventOption(words, &i))
            unknownWords_.append(word);
    }
}

} // namespace kavro::client
