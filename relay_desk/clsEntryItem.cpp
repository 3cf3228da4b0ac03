#include "clsEntryItem.h"

#include "NumberText.h"

namespace kavro {

QString clsEntryItem::OptionValue(const QString& fieldName) const {
    return mOptionValueTable.ValueOr(fieldName, QString());
}

QString clsEntryItem::EntryNumberToString(const QString& formatExpression) const {
    return FormatNumberPicture(mEntryNumber, formatExpression);
}

void clsEntryItem::SetEntryNumber(std::int32_t value) {
    mEntryNumber = value;
    mObjectId = kObjectIdPrefix + QString::number(value);
}

} // namespace kavro
