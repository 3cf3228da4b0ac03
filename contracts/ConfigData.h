#pragma once

#include <QString>

namespace kavro {

// Configuration values of a client identity.
class ConfigData {
public:
    virtual ~ConfigData() = default;
    virtual QString Value(const QString& key) const = 0;
};

} // namespace kavro
