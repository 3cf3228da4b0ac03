#pragma once

#include "CommandLineOptions.h"

#include <QHash>
#include <QStringList>

namespace kavro::client {

// The client library's options on a program's command line:
//
//   /server:PATH, --server=PATH or --server PATH   the event to connect to
//   /noauto or --no-auto-connect                   do not connect at start-up
//
// and the event options a program declares (AddEventOption), in the same
// three forms: the card station's --foot EVENT and --score EVENT.
//
// Option names compare without regard to ASCII letter case. The command line
// is split into words by SplitCommandLine (common/ProgramCommandLine.h): at
// blanks outside double quotes, the quotes removed, so
// /server:"C:\Events\Relay 2026.kavro" and "--server=/srv/relay 2026.kavro"
// both name a path with a space. The last option of a name wins; an empty
// path counts as none. Every other word, and an option without a path after
// it, is kept in UnknownWords for the program.
class CommandLineOptionsImpl final : public CommandLineOptions {
public:
    void Parse(kavro::ExtraDataSystem* extraDataSystem, const QString& commandLine) override;
    bool HasServerName() const override { return !ServerName().isEmpty(); }
    QString ServerName() const override { return EventNamed(kServerOption); }
    bool NoAutoConnect() const override { return noAutoConnect_; }
    QStringList UnknownWords() const override { return unknownWords_; }
    void AddEventOption(const QString& name) override;
    QString EventNamed(const QString& name) const override;

    // The words of a command line as Parse sees them.
    static QStringList SplitWords(const QString& commandLine);

private:
    static inline const QString kServerOption = QStringLiteral("server");

    // The option of `word` (and of the word after it), when it is one.
    bool ReadEventOption(const QStringList& words, qsizetype* index);

    QStringList optionNames_{kServerOption};
    QHash<QString, QString> events_; // by option name in lower case
    bool noAutoConnect_ = false;
    QStringList unknownWords_;
};

} // namespace kavro::client
