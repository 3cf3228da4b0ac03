#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kavro::tool {

// Exit codes of kavro-event, one rule for every command:
//   0  done
//   1  the operation failed: the data are wrong or refused (a bad CSV line, an
//      entry list with errors, a file that is not an event, a refused commit,
//      a card reader that does not answer)
//   2  the command line is wrong: an unknown command or option, a missing or
//      extra argument, or a file named on it that does not exist or cannot be
//      read
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// One subcommand: its name, its usage line, a one-line summary, the longer
// help text and the function that runs it with the words after the name.
struct Command {
    QString name;
    QString usage;
    QString summary;
    QString details;
    std::function<int(const QStringList& arguments)> run;
};

} // namespace kavro::tool
