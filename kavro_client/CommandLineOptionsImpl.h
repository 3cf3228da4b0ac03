#pragma once

#include "CommandLineOptions.h"

#include <QStringList>

namespace kavro::client {

// The client library's options on a program's command line:
//
//   /server:PATH  or  --server=PATH    the event to connect to
//   /noauto       or  --no-auto-connect  do not connect at start-up
//
// Option names compare without regard to ASCII letter case; the command line
// is split at blanks outside double quotes and the quotes are removed, so
// /server:"C:\Events\Relay 2026.kavro" and "--server=/srv/relay 2026.kavro"
// both work. The last server option wins; an empty path counts as none.
// Every other word is left to the program.
class CommandLineOptionsImpl final : public CommandLineOptions {
public:
    void Parse(kavro::ExtraDataSystem* extraDataSystem, const QString& commandLine) override;
    bool HasServerName() const override { return !serverName_.isEmpty(); }
    QString ServerName() const override { return serverName_; }
    bool NoAutoConnect() const override { return noAutoConnect_; }

    // The words of a command line as Parse sees them.
    static QStringList SplitWords(const QString& commandLine);

private:
    QString serverName_;
    bool noAutoConnect_ = false;
};

} // namespace kavro::client
