#include "CclsSplit.h"

#include "TextHelpers.h"

#include <stdexcept>

namespace kavro {

void CclsSplit::SetExpression(const QString& newValue, const QString& delimiter) {
    if (newValue.isEmpty())
        parts_.clear();
    else if (delimiter.isEmpty())
        parts_ = QStringList{newValue};
    else
        parts_ = newValue.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString CclsSplit::Expression(const QString& delimiter) const {
    return parts_.join(delimiter);
}

QString CclsSplit::AfterValue(int position, const QString& delimiter) const {
    if (position < 0 || position > Bound())
        return QString();
    return parts_.mid(position).join(delimiter);
}

QString CclsSplit::Value(int position) const {
    if (position < 0 || position > Bound())
        return QString();
    return TrimSpaces(parts_[position]);
}

void CclsSplit::SetValue(int position, const QString& newValue) {
    if (position < 0)
        throw std::out_of_range("CclsSplit::SetValue: negative position");
    if (position <= Bound()) {
        parts_[position] = TrimSpaces(newValue);
        return;
    }
    if (newValue.isEmpty())
        return;
    while (parts_.size() < position)
        parts_.append(QString());
    parts_.append(TrimSpaces(newValue));
}

int CclsSplit::Bound() const {
    return static_cast<int>(parts_.size()) - 1;
}

} // namespace kavro
