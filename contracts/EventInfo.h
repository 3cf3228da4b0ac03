#pragma once

#include <QString>

namespace kavro {

class EventInfo {
public:
    virtual ~EventInfo() = default;
    virtual QString EventName() const = 0;
    // This workstation's name: from the settings, else the host name.
    virtual QString TerminalName() const = 0;
};

} // namespace kavro
