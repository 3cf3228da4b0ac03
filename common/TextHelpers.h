#pragma once

#include <QString>
#include <QVariant>

namespace kavro {

// Text routines of the common module. Only spaces (U+0020) count as blanks
// for trimming; TAB characters are kept.

// The text without spaces at either end.
QString TrimSpaces(const QString& text);
QStringView TrimSpaces(QStringView text);

// True when the name holds a character of a script whose names are written
// family name first: Han, Hiragana, Katakana (also half-width) and Hangul.
bool IsFamilyNameFirst(QStringView name);

// Splits at the first occurrence of the separator (exact, case-sensitive):
// first := text before it, second := text after it, each without spaces at
// either end. Without the separator: first := the whole text untouched,
// second := "". With trimBoth, both results are trimmed once more.
void SplitPair(const QString& text, const QString& separator, QString& first, QString& second,
               bool trimBoth = false);

// a-z to A-Z (AsciiUpper) or A-Z to a-z (AsciiLower); nothing else changes.
QString AsciiUpper(const QString& text);
QString AsciiLower(const QString& text);

// Which full-width characters NormalizeWidth turns into ASCII, and which
// case changes it makes.
struct WidthOptions {
    bool letters = false; // U+FF21..U+FF3A, U+FF41..U+FF5A
    bool digits = false;  // U+FF10..U+FF19
    bool space = false;   // U+3000
    bool symbols = false; // full-width punctuation and U+FFE5 (yen sign -> "\")
    bool toUpper = false; // lower-case letters (ASCII or converted) to upper case
    bool toLower = false; // upper-case letters (ASCII or converted) to lower case
};

// Full-width to half-width, character by character. Full-width reverse
// solidus (U+FF3C) and half-width katakana stay as they are. With both
// toUpper and toLower, ASCII letters swap case.
QString NormalizeWidth(const QString& text, const WidthOptions& options);

// The text without half-width spaces, ideographic spaces and NUL characters.
QString RemoveSpaces(const QString& text);

// For a string: the leading number of its width-normalised form (letters,
// digits, space and symbols), fractions kept. Anything else gives 0.
double VersionValue(const QVariant& value);

} // namespace kavro
