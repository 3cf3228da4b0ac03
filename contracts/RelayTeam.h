#pragma once

#include "ForwardDeclarations.h"

#include <QString>

namespace kavro {

// One relay team: one place per leg, which may hold no runner.
class RelayTeam {
public:
    virtual ~RelayTeam() = default;
    virtual QString ObjectId() const = 0;
    virtual int TeamNumber() const = 0;
    virtual QString TeamName() const = 0;
    // The team number formatted with a number picture such as "\[00\]".
    virtual QString TeamNumberToString(const QString& picture) const = 0;
    virtual int MemberCount() const = 0;
    // The runner of leg 1..MemberCount(), or nullptr for an empty place.
    virtual RunnerPtr Member(int leg) const = 0;
    // Flag values by field name; false for a name the team has no value for.
    virtual bool FlagA(const QString& fieldName) const = 0;
    virtual bool FlagB(const QString& fieldName) const = 0;
    // The id an IOF list gave the team's entry; empty when none.
    virtual QString EntryId() const { return {}; }
};

} // namespace kavro
