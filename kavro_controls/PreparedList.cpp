/*
 * Picks the start list to print: the one the client system keeps if it has one, otherwise one
 * collected from its event now.
 */
#include "PreparedList.h"

#include "ClientSystem.h"
#include "StartList.h"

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
    // A kept list that does not fit ends the search; collecting one here would print something
    // OutputList did not prepare.
    if (const StartList* prepared = clientSystem.PreparedList()) {
        if (!prepared->prepared.isValid() || !IsStartList(prepared->listName))
            return std::nullopt;
        return *prepared;
    }
    if (!clientSystem.EventSystem())
        return std::nullopt;
    return CollectStartList(*clientSystem.EventSystem());
}

} // namespace kavro::controls
