#pragma once

#include <QString>

namespace kavro::basCardpair {

inline const QString kProgramName = QStringLiteral("KavroCardpair2");
// The text of --help, and the name of the window icon and desktop file.
inline const QString kUsageKey = QStringLiteral("RES_USAGE_CARDPAIR");
inline const QString kIconName = QStringLiteral("kavro-cardpair2");

// The start-up routine; false when another instance runs.
bool Main();

} // namespace kavro::basCardpair
