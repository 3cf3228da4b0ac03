/*
 * Answers the derived questions about a mirrored runner from its stored row, with the runner
 * number standing in for an empty name.
 */
#include "RunnerObject.h"

#include "NumberText.h"
#include "ObjectKeys.h"
#include "RelayTeamObject.h"

namespace kavro::client {

QString RunnerObject::ObjectId() const {
    return RunnerObjectId(row_.number);
}

QString RunnerObject::DisplayName() const {
    return row_.name1.isEmpty() ? QString::number(row_.number) : row_.name1;
}

QString RunnerObject::RunnerNumberToString(const QString& picture) const {
    return FormatNumberPicture(row_.number, picture);
}

RelayTeamPtr RunnerObject::RelayTeam() const {
    // The row decides: without a team number, a team pointer still set is ignored.
    if (row_.teamNumber <= 0)
        return nullptr;
    return team_.lock();
}

} // namespace kavro::client
