/*
 * Trims, splits and converts short texts, one UTF-16 unit at a time. Case changes touch ASCII
 * letters alone and do not depend on the locale. NormalizeWidth passes each character through
 * NormalizeChar, which maps full-width forms to ASCII as its options allow; VersionValue uses this
 * to prepare a text for ReadNumber.
 */
#include "TextHelpers.h"

#include <algorithm>

#include "NumberText.h"

namespace kavro {

namespace {

constexpr char16_t kIdeographicSpace = 0x3000;
// Distance from a full-width form to its ASCII character: 0xFF21 - 0xFEE0 = 0x41, "A".
constexpr char16_t kFullWidthOffset = 0xFEE0;

bool InRange(char16_t c, char16_t low, char16_t high) {
    return c >= low && c <= high;
}

// The gaps between the ranges leave out the full-width digits and letters, which NormalizeChar
// handles by their own options, and 0xFF3C, which is kept.
bool IsFullWidthSymbol(char16_t c) {
    return InRange(c, 0xFF01, 0xFF0F) || InRange(c, 0xFF1A, 0xFF20) || c == 0xFF3B ||
           InRange(c, 0xFF3D, 0xFF40) || InRange(c, 0xFF5B, 0xFF5E);
}

char16_t ToAsciiUpper(char16_t c) {
    return InRange(c, u'a', u'z') ? c - (u'a' - u'A') : c;
}
char16_t ToAsciiLower(char16_t c) {
    return InRange(c, u'A', u'Z') ? c + (u'a' - u'A') : c;
}

// Full-width letters change case only when `letters` also converts them: with `letters` and
// `toLower`, 0xFF21 becomes "a"; without `letters` it stays. ASCII letters follow the case options
// alone. Each character maps to exactly one, so the length of the text is kept.
char16_t NormalizeChar(char16_t c, const WidthOptions& o) {
    if (InRange(c, 0xFF21, 0xFF3A)) { // full-width A-Z
        if (!o.letters)
            return c;
        const char16_t upper = c - kFullWidthOffset;
        return o.toLower ? ToAsciiLower(upper) : upper;
    }
    if (InRange(c, 0xFF41, 0xFF5A)) { // full-width a-z
        if (!o.letters)
            return c;
        const char16_t lower = c - kFullWidthOffset;
        return o.toUpper ? ToAsciiUpper(lower) : lower;
    }
    if (InRange(c, u'A', u'Z'))
        return o.toLower ? ToAsciiLower(c) : c;
    if (InRange(c, u'a', u'z'))
        return o.toUpper ? ToAsciiUpper(c) : c;
    if (InRange(c, 0xFF10, 0xFF19))
        return o.digits ? c - kFullWidthOffset : c;
    if (c == kIdeographicSpace)
        return o.space ? u' ' : c;
    if (IsFullWidthSymbol(c))
        return o.symbols ? c - kFullWidthOffset : c;
    // The full-width yen sign lies outside the fixed offset (0xFFE5 - 0xFEE0 = 0x105), so it has
    // its own case. It becomes the backslash, whose code 0x5C Japanese encodings show as a yen
    // sign.
    if (c == 0xFFE5)
        return o.symbols ? u'\\' : c;
    return c;
}

} // namespace

QString TrimSpaces(const QString& text) {
    const QStringView trimmed = TrimSpaces(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// Cuts U+0020 alone; tabs and ideographic spaces stay. The result is a view into the caller's
// text, which must outlive it. In a text of spaces `start` meets `end` and the view is empty.
QStringView TrimSpaces(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.sliced(start, end - start);
}

bool IsFamilyNameFirst(QStringView name) {
    // One character of these scripts is enough, so a mixed name counts as well; an empty name
    // gives false.
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        switch (c.script()) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
            return true;
        default:
            return false;
        }
    });
}

void SplitPair(const QString& text, const QString& separator, QString& first, QString& second,
               bool trimBoth) {
    // Splits at the first separator: "a = b = c" at "=" gives "a" and "b = c". `text` is read
    // again after `first` is assigned, so the two must be different strings.
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        first = text;
        second = QString();
    } else {
        first = TrimSpaces(text.left(at));
        second = TrimSpaces(text.mid(at + separator.size()));
    }
    // Matters when no separator was found, since the parts of a split are already trimmed.
    if (trimBoth) {
        first = TrimSpaces(first);
        second = TrimSpaces(second);
    }
}

QString AsciiUpper(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = QChar(ToAsciiUpper(c.unicode()));
    return result;
}

QString AsciiLower(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = QChar(ToAsciiLower(c.unicode()));
    return result;
}

QString NormalizeWidth(const QString& text, const WidthOptions& options) {
    QString result = text;
    for (QChar& c : result)
        c = QChar(NormalizeChar(c.unicode(), options));
    return result;
}

QString RemoveSpaces(const QString& text) {
    QString result;
    result.reserve(text.size());
    // Null characters are dropped along with both kinds of space; tabs and line ends stay.
    for (const QChar c : text)
        if (c != u' ' && c != QChar(kIdeographicSpace) && c != QChar(0))
            result.append(c);
    return result;
}

double VersionValue(const QVariant& value) {
    // A variant that holds a number instead of a text also gives 0.
    if (value.typeId() != QMetaType::QString)
        return 0;
    WidthOptions options;
    options.letters = options.digits = options.space = options.symbols = true;
    // Reading stops at a second dot, so "2.10.3" gives 2.1, the same value as "2.1".
    return ReadNumber(NormalizeWidth(value.toString(), options));
}

} // namespace kavro
