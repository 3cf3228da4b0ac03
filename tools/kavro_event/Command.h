#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kavro::tool {

// Exit codes of kavro-event.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the operation failed (bad data, unreadable event, ...)
inline constexpr int kExitUsage = 2;  // wrong command line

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
