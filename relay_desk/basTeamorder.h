#pragma once

#include <QString>

namespace kavro {

class frmICRelayOrder;

// Start-up module of the relay order desk.
namespace basTeamorder {

// Name of the program, also the name of its single-instance lock.
inline const QString kProgramName = QStringLiteral("KavroTeamorder2");
// The text of --help, and the name of the window icon and desktop file.
inline const QString kUsageKey = QStringLiteral("RES_USAGE_TEAMORDER");
inline const QString kIconName = QStringLiteral("kavro-teamorder2");

// The start-up routine, run once the application object exists. Ends at once
// (false) when another instance of the program runs for this user; otherwise
// loads the settings, the texts and Qt's translation of its own texts, reads
// the mode and opens the relay order window (true).
bool Main();

// The mode named on the command line by the last "/pgmd:" or "-pgmd:" word
// (prefix compared case-sensitively), in ASCII upper case; "" when none.
QString ReadProgramMode();
// The same on a given command line (words separated by single spaces).
QString ReadProgramMode(const QString& commandLine);

// Creates the relay order window, shows it, lets the window system paint
// once and initialises it. The window deletes itself when it closes.
frmICRelayOrder* OpenRelayOrderWindow();

} // namespace basTeamorder

} // namespace kavro
