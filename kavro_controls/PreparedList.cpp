#include "PreparedList.h"

#include "ClientSystem.h"

namespace kavro::controls {

std::optional<PreparedStartList> PreparedListOf(kavro::ClientSystem& clientSystem,
                                                const QString& listName) {
    if (listName != QStringLiteral("start-list") || !clientSystem.EventSystem())
        return std::nullopt;
    return PreparedStartList{CollectStartList(*clientSystem.EventSystem()), QString()};
}

} // namespace kavro::controls
