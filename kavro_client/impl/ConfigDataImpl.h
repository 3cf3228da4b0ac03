#pragma once

#include "ConfigData.h"
#include "settings/ClientSettings.h"

namespace kavro::client {

// Configuration values of a client identity, read from the per-user client
// settings (the identity's group, then [Client]) at every call.
class ConfigDataImpl final : public ConfigData {
public:
    void SetIdentity(const QString& identity) { identity_ = identity; }
    QString Value(const QString& key) const override {
        return ClientSettings::Value(identity_, key);
    }

private:
    QString identity_;
};

} // namespace kavro::client
