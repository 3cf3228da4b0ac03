#pragma once

#include <QString>
#include <QStringList>

namespace kavro {

// One delimited text held as parts with positional access (positions from 0).
// Delimiters match exactly and case-sensitively; an omitted delimiter is a
// space, and an empty delimiter leaves the text whole as one part.
class CclsSplit {
public:
    // Splits the text at every delimiter; Bound() becomes the highest
    // position, -1 for an empty text. Two delimiters in a row give an empty part.
    void SetExpression(const QString& newValue, const QString& delimiter = QStringLiteral(" "));
    // The parts joined with the delimiter, untrimmed.
    QString Expression(const QString& delimiter = QStringLiteral(" ")) const;
    // The parts from `position` to Bound() joined with the delimiter,
    // untrimmed; "" when the position lies outside 0..Bound().
    QString AfterValue(int position, const QString& delimiter = QStringLiteral(" ")) const;
    // The part at the position without spaces at either end; "" outside 0..Bound().
    QString Value(int position) const;
    // Within 0..Bound(): the part := the text without spaces at either end.
    // Beyond Bound(): a non-empty text extends the parts with empty ones up to
    // the position and sets it there; an empty text changes nothing. A
    // negative position throws std::out_of_range.
    void SetValue(int position, const QString& newValue);
    // The highest position; 0 before any expression was set.
    int Bound() const;

private:
    // Before the first expression the splitter holds one empty part.
    QStringList parts_{QString()};
};

} // namespace kavro
