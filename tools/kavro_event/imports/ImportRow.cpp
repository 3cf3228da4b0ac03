/*
 * Looks up the fields of one data line by column name and reads them as text or as numbers within
 * a range. The row holds only references, so the path, the line and the column map must outlive
 * it.
 */
#include "imports/ImportRow.h"

namespace kavro::tool {

QString ImportRow::Text(const QString& column) const {
    const int index = columns_.value(column, -1);
    return index >= 0 ? line_.fields.value(index) : QString();
}

std::optional<int> ImportRow::Number(const QString& column, int min, int max,
                                     std::optional<int> empty, QString* error) const {
    const QString text = Text(column);
    // When `empty` has no value, an empty field goes on to toInt, fails there and gets the error
    // message.
    if (text.isEmpty() && empty)
        return empty;
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt also clears ok for a number too big for an int, so overflow ends in the same message.
    if (!ok || value < min || value > max) {
        *error = Where(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                           .arg(column)
                           .arg(min)
                           .arg(max)
                           .arg(text));
        return std::nullopt;
    }
    return value;
}

QString ImportRow::Where(const QString& message) const {
    return QStringLiteral("%1:%2: %3").arg(path_).arg(line_.lineNumber).arg(message);
}

} // namespace kavro::tool
