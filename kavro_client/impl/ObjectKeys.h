#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kavro::client {

inline constexpr QStringView kRunnerPrefix = u"RUNNER_";
inline constexpr QStringView kTeamPrefix = u"RELAY_TEAM_";

// The number of an object id such as "RUNNER_0012" (12): the prefix (ASCII
// letter case ignored) followed by one or more decimal digits, leading zeros
// allowed, giving a number from 1 to 2147483647. Anything else, a sign, a
// blank or another character among the digits included, gives nothing.
std::optional<int> ObjectNumber(const QString& key, QStringView prefix);

// "RUNNER_" / "RELAY_TEAM_" and the number in plain decimal.
QString RunnerObjectId(int number);
QString TeamObjectId(int number);

} // namespace kavro::client
