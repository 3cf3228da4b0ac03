#pragma once

#include "ForwardDeclarations.h"
#include "StartList.h"

#include <QString>

#include <optional>

namespace kavro::controls {

// A list made ready for printing by the client system's OutputList.
struct PreparedStartList {
    StartList list;
    QString fontFamily; // empty: the application font
};

// The list of that name the client prepared; nothing when there is none.
std::optional<PreparedStartList> PreparedListOf(kavro::ClientSystem& clientSystem,
                                                const QString& listName);

} // namespace kavro::controls
