/*
 * Turns a result status into its fixed text and tells whether a result list holds any row.
 */
#include "ResultList.h"

namespace kavro {

QString ResultStatusName(ResultStatus status) {
    switch (status) {
    case ResultStatus::OK:
        return QStringLiteral("OK");
    case ResultStatus::MissingPunch:
        return QStringLiteral("MissingPunch");
    case ResultStatus::DidNotFinish:
        return QStringLiteral("DidNotFinish");
    case ResultStatus::OverTime:
        return QStringLiteral("OverTime");
    // The one status whose text differs from its enumerator name.
    case ResultStatus::NotEvaluable:
        // finished, but the result could not be validated
        return QStringLiteral("Finished");
    case ResultStatus::DidNotStart:
        return QStringLiteral("DidNotStart");
    case ResultStatus::NotCompeting:
        return QStringLiteral("NotCompeting");
    case ResultStatus::Active:
        return QStringLiteral("Active");
    case ResultStatus::Inactive:
        return QStringLiteral("Inactive");
    }
    // Reached only by a value outside the cases above, which gives a null string.
    return QString();
}

// Counts rows, not parts: two parts without rows are still empty, as is a list without parts.
bool ResultList::IsEmpty() const {
    for (const ResultListPart& part : parts) {
        if (!part.rows.isEmpty())
            return false;
    }
    return true;
}

} // namespace kavro
