#pragma once

#include <QString>

namespace kavro::basCardpair {

inline const QString kProgramName = QStringLiteral("KavroCardpair2");

// The start-up routine; false when another instance runs.
bool Main();

} // namespace kavro::basCardpair
