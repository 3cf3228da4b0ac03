#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace kavro {

// One delimited text held as parts with positional access (positions from 0).
// Delimiters match exactly and case-sensitively; an omitted delimiter is a
// space, and an empty delimiter leaves the text whole as one part.
//
// The splitter keeps the text it was given (shared, not copied) and the
// places of its parts, so splitting a line allocates nothing but the list of
// places, which a reused splitter keeps. Value copies the part it gives;
// ValueView and ValueRange give it without a copy.
class CclsSplit {
public:
    // Where a part lies in Text(): its first position and its length.
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    // Splits the text at every delimiter; Bound() becomes the highest
    // position, -1 for an empty text. Two delimiters in a row give an empty part.
    void SetExpression(const QString& newValue, const QString& delimiter = QStringLiteral(" "));
    // The same with a one-character delimiter.
    void SetExpression(const QString& newValue, QChar delimiter);
    // The parts joined with the delimiter, untrimmed.
    QString Expression(const QString& delimiter = QStringLiteral(" ")) const;
    // The parts from `position` to Bound() joined with the delimiter,
    // untrimmed; "" when the position lies outside 0..Bound().
    QString AfterValue(int position, const QString& delimiter = QStringLiteral(" ")) const;
    // The part at the position without spaces at either end; "" outside 0..Bound().
    QString Value(int position) const;
    // The same as a view into Text(), valid until the splitter changes.
    QStringView ValueView(int position) const;
    // Where Value(position) lies in Text(); an empty range outside 0..Bound().
    Range ValueRange(int position) const;
    // The text the parts lie in.
    const QString& Text() const { return text_; }
    // Within 0..Bound(): the part := the text without spaces at either end.
    // Beyond Bound(): a non-empty text extends the parts with empty ones up to
    // the position and sets it there; an empty text changes nothing. A
    // negative position throws std::out_of_range.
    void SetValue(int position, const QString& newValue);
    // The highest position; 0 before any expression was set.
    int Bound() const;

private:
    QStringView Part(std::size_t index) const {
        return QStringView(text_).sliced(parts_[index].start, parts_[index].length);
    }
    QString Join(std::size_t from, const QString& delimiter) const;

    QString text_;
    // Before the first expression the splitter holds one empty part.
    std::vector<Range> parts_{Range{}};
};

} // namespace kavro
