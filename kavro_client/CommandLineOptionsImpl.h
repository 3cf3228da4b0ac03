#pragma once

#include "CommandLineOptions.h"

#include <QStringList>

namespace kavro::client {

// The client library's options on a program's command line:
//
//   /server:PATH, --server=PATH or --server PATH   the event to connect to
//   /noauto or --no-auto-connect                   do not connect at start-up
//
// Option names compare without regard to ASCII letter case. The command line
// is split into words by SplitCommandLine (common/ProgramCommandLine.h): at
// blanks outside double quotes, the quotes removed, so
// /server:"C:\Events\Relay 2026.kavro" and "--server=/srv/relay 2026.kavro"
// both name a path with a space. The last server option wins; an empty path
// counts as none. Every other word, and a --server without a path after it,
// is kept in UnknownWords for the program.
class CommandLineOptionsImpl final : public CommandLineOptions {
public:
    void Parse(kavro::ExtraDataSystem* extraDataSystem, const QString& commandLine) override;
    bool HasServerName() const override { return !serverName_.isEmpty(); }
    QString ServerName() const override { return serverName_; }
    bool NoAutoConnect() const override { return noAutoConnect_; }
    QStringList UnknownWords() const override { return unknownWords_; }

    // The words of a command line as Parse sees them.
    static QStringList SplitWords(const QString& commandLine);

private:
    QString serverName_;
    bool noAutoConnect_ = false;
    QStringList unknownWords_;
};

} // namespace kavro::client
