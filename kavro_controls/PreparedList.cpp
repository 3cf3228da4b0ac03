#include "PreparedList.h"

#include "ClientSystem.h"
#include "ClientSystemImpl.h"

namespace kavro::controls {

namespace {

const QString kStartListName = QStringLiteral("start-list");

bool IsStartList(const QString& listName) {
    return listName.compare(kStartListName, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<StartList> PreparedListOf(kavro::ClientSystem& clientSystem,
                                        const QString& listName) {
    if (!IsStartList(listName))
        return std::nullopt;
    if (const auto* client = dynamic_cast<const kavro::client::ClientSystemImpl*>(&clientSystem)) {
        const kavro::client::StartList& prepared = client->PreparedList();
        if (!prepared.prepared.isValid() || !IsStartList(prepared.listName))
            return std::nullopt;
        return prepared;
    }
    if (!clientSystem.EventSystem())
        return std::nullopt;
    return CollectStartList(*clientSystem.EventSystem());
}

} // namespace kavro::controls
