#pragma once

#include "ForwardDeclarations.h"
#include "StartListModel.h"

#include <QString>

#include <optional>

namespace kavro::controls {

// The list of that name that the client system prepared with OutputList.
// A client that keeps prepared lists hands out what its last OutputList
// prepared: nothing when that was another list or nothing could be prepared
// (for example while not connected). A client without prepared lists gives
// the start list read from its event. Only "start-list" is printed this
// way (the result list has a window of its own).
std::optional<StartList> PreparedListOf(kavro::ClientSystem& clientSystem, const QString& listName);

} // namespace kavro::controls
