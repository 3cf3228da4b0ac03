#pragma once

#include <QString>
#include <QStringList>

namespace kavro::basCardpair {

inline const QString kProgramName = QStringLiteral("KavroCardpair2");
// The text of --help, and the name of the window icon and desktop file.
inline const QString kUsageKey = QStringLiteral("RES_USAGE_CARDPAIR");
inline const QString kIconName = QStringLiteral("kavro-cardpair2");

// What the station reads of its command line through the client library's
// options: the event of each row (--foot EVENT, --score EVENT, in the forms
// of the desk's --server) and /noauto. The words that neither the library,
// the station nor Qt takes are kept to be reported; a lone "/d" is the text
// resources' own.
struct CommandLine {
    QString footEvent;
    QString scoreEvent;
    bool noAutoConnect = false;
    QStringList unknownWords;
};
CommandLine ReadCommandLine(const QString& commandLine);

// The start-up routine; false when another instance runs.
bool Main();

} // namespace kavro::basCardpair
