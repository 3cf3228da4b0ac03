/*
 * Converts between object ids and their numbers; parsing accepts leading zeros, while the ids
 * built here have none.
 */
#include "impl/ObjectKeys.h"

#include <limits>

namespace kavro::client {

std::optional<int> ObjectNumber(const QString& key, QStringView prefix) {
    // A bare prefix is refused here, so the loop sees at least one character.
    if (key.size() <= prefix.size() || !QStringView(key).startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = prefix.size(); i < key.size(); ++i) {
        const char16_t ch = key[i].unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch - u'0');
        // Tested after each digit, so that value cannot overflow however long the key is:
        // 2147483648 stops here.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    // Catches keys such as RUNNER_000.
    if (value < 1)
        return std::nullopt;
    return static_cast<int>(value);
}

QString RunnerObjectId(int number) {
    return kRunnerPrefix.toString() + QString::number(number);
}

QString TeamObjectId(int number) {
    return kTeamPrefix.toString() + QString::number(number);
}

} // namespace kavro::client
