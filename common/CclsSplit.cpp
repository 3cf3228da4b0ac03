/*
 * Splits a text into parts and keeps them as ranges into one stored copy of it, not as separate
 * strings. SetExpression finds the ranges and leaves spaces alone; ValueRange trims them on
 * reading, and Value and ValueView build on it. Positions count from 0 to Bound(). A view from
 * ValueView points into the stored text, so it must not be used after the next SetExpression or
 * SetValue.
 */
#include "CclsSplit.h"

#include "TextHelpers.h"

#include <algorithm>
#include <stdexcept>

namespace kavro {

namespace {

// The range of a part without spaces at either end.
CclsSplit::Range Trimmed(QStringView text, CclsSplit::Range part) {
    // Offsets stay relative to the whole text: a part {0, 5} holding "  ab " becomes {2, 2}. A
    // part of spaces alone ends up with length 0.
    qsizetype start = part.start;
    qsizetype end = part.start + part.length;
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return {start, end - start};
}

} // namespace

void CclsSplit::SetExpression(const QString& newValue, const QString& delimiter) {
    if (delimiter.size() == 1)
        return SetExpression(newValue, delimiter.front());
    text_ = newValue;
    parts_.clear();
    if (newValue.isEmpty())
        return;
    // An empty delimiter would be found at the same place again and again, and the loop below
    // would never end.
    if (delimiter.isEmpty()) {
        parts_.push_back({0, newValue.size()});
        return;
    }
    const QStringView text(text_);
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, start)) {
        parts_.push_back({start, at - start});
        start = at + delimiter.size();
    }
    // The rest after the last delimiter is a part even when empty: "a,,b," gives {0, 1}, {2, 0},
    // {3, 1} and {5, 0}.
    parts_.push_back({start, text.size() - start});
}

void CclsSplit::SetExpression(const QString& newValue, QChar delimiter) {
    text_ = newValue;
    parts_.clear();
    if (newValue.isEmpty())
        return;
    const QStringView text(text_);
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, start)) {
        parts_.push_back({start, at - start});
        start = at + 1;
    }
    parts_.push_back({start, text.size() - start});
}

QString CclsSplit::Join(std::size_t from, const QString& delimiter) const {
    QString joined;
    for (std::size_t i = from; i < parts_.size(); ++i) {
        if (i > from)
            joined += delimiter;
        joined += Part(i);
    }
    return joined;
}

// The delimiter used for splitting is not remembered, so the caller names the one to join with.
QString CclsSplit::Expression(const QString& delimiter) const {
    return Join(0, delimiter);
}

// The part at the position itself is included: position 1 of "a,b,c" joined with ";" gives "b;c".
QString CclsSplit::AfterValue(int position, const QString& delimiter) const {
    if (position < 0 || position > Bound())
        return QString();
    return Join(static_cast<std::size_t>(position), delimiter);
}

QString CclsSplit::Value(int position) const {
    return ValueView(position).toString();
}

QStringView CclsSplit::ValueView(int position) const {
    const Range range = ValueRange(position);
    return QStringView(text_).sliced(range.start, range.length);
}

CclsSplit::Range CclsSplit::ValueRange(int position) const {
    if (position < 0 || position > Bound())
        return {};
    return Trimmed(text_, parts_[static_cast<std::size_t>(position)]);
}

// The parts are copied into a text of their own, the new one among them.
void CclsSplit::SetValue(int position, const QString& newValue) {
    if (position < 0)
        throw std::out_of_range("CclsSplit::SetValue: negative position");
    // Tested before trimming, so a value of spaces alone still extends the list, while an empty
    // one does not.
    if (position > Bound() && newValue.isEmpty())
        return;
    const auto at = static_cast<std::size_t>(position);
    // Held in a variable because the loop takes a view of it.
    const QString trimmed = TrimSpaces(newValue);
    std::vector<Range> parts;
    QString text;
    // Parts missing before the position are filled with empty ones. Setting "x" at 3 in "a,b"
    // gives the text "abx" with the ranges {0, 1}, {1, 1}, {2, 0} and {2, 1}; the delimiters are
    // gone from the text.
    const std::size_t count = std::max(parts_.size(), at + 1);
    parts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const QStringView part = i == at             ? QStringView(trimmed)
                                 : i < parts_.size() ? Part(i)
                                                     : QStringView();
        parts.push_back({text.size(), part.size()});
        text += part;
    }
    // Replaced only after the loop, which still reads the old parts.
    text_ = text;
    parts_ = std::move(parts);
}

int CclsSplit::Bound() const {
    // Gives -1 without parts, so the range checks then turn down every position.
    return static_cast<int>(parts_.size()) - 1;
}

} // namespace kavro
