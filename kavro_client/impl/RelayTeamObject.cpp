/*
 * Holds a team's row values and shared pointers to its members, with legs counted from 1 outside
 * and from 0 in the vector. SetRow fixes the number of places, so it has to come before SetMember
 * for a new leg.
 */
#include "impl/RelayTeamObject.h"

#include "NumberText.h"
#include "impl/ObjectKeys.h"
#include "impl/RunnerObject.h"

namespace kavro::client {

RelayTeamObject::RelayTeamObject(const TeamRow& row) {
    SetRow(row);
}

void RelayTeamObject::SetRow(const TeamRow& row) {
    number_ = row.number;
    name_ = row.name;
    entryId_ = row.entryId;
    // Members on remaining legs keep their places: going from 4 legs to 3 drops only leg 4. A
    // negative count becomes 0.
    members_.resize(static_cast<std::size_t>(std::max(row.legs, 0)));
    // Emptied first, so that a flag absent from the new row reads as false.
    flagsA_.clear();
    flagsB_.clear();
    for (const TeamFlagValue& flag : row.flagsA)
        flagsA_.insert(flag.fieldName, flag.value);
    for (const TeamFlagValue& flag : row.flagsB)
        flagsB_.insert(flag.fieldName, flag.value);
}

void RelayTeamObject::SetMember(int leg, const std::shared_ptr<RunnerObject>& runner) {
    if (leg >= 1 && leg <= MemberCount())
        members_[static_cast<std::size_t>(leg - 1)] = runner;
}

std::shared_ptr<RunnerObject> RelayTeamObject::MemberObject(int leg) const {
    if (leg < 1 || leg > MemberCount())
        return nullptr;
    return members_[static_cast<std::size_t>(leg - 1)];
}

QString RelayTeamObject::ObjectId() const {
    return TeamObjectId(number_);
}

QString RelayTeamObject::TeamNumberToString(const QString& picture) const {
    return FormatNumberPicture(number_, picture);
}

RunnerPtr RelayTeamObject::Member(int leg) const {
    return MemberObject(leg);
}

} // namespace kavro::client
