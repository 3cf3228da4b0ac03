/*
 * Serves a runner's values from a copy of its row, with a cached id and a weak link to the team.
 */
#include "impl/RunnerObject.h"

#include "NumberText.h"
#include "impl/ObjectKeys.h"
#include "impl/RelayTeamObject.h"

namespace kavro::client {

RunnerObject::RunnerObject(const RunnerRow& row)
    : row_(row), objectId_(RunnerObjectId(row.number)) {}

void RunnerObject::SetRow(const RunnerRow& row) {
    // Compared before row_ is overwritten, or the change of number would go unseen.
    if (row.number != row_.number)
        objectId_ = RunnerObjectId(row.number);
    row_ = row;
}

QString RunnerObject::ObjectId() const {
    return objectId_;
}

QString RunnerObject::DisplayName() const {
    return row_.name1.isEmpty() ? QString::number(row_.number) : row_.name1;
}

QString RunnerObject::RunnerNumberToString(const QString& picture) const {
    return FormatNumberPicture(row_.number, picture);
}

RelayTeamPtr RunnerObject::RelayTeam() const {
    // The row decides: with no team number the result is null, even if team_ still points to a
    // team.
    if (row_.teamNumber <= 0)
        return nullptr;
    return team_.lock();
}

} // namespace kavro::client
