#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace kavro::client {

// The stored form of the key numbers of a file (FileKeys::numbers), as small
// as a reader on a server fetches it quickly. Numbers that fill most of
// their range (an entry list numbered 1 to 100,000) are kept as one bit per
// number of the range, 12.5 KB for 100,000; others as 32-bit numbers.
//
//   'B', first number (int32 LE), bits: bit i of byte i / 8 (lowest first)
//        says whether first + i is one of them;
//   'L', the numbers (int32 LE each), ascending.
//
// No numbers are stored as nothing at all.
QByteArray PackKeyNumbers(const QList<int>& ascending);

// The numbers in ascending order, each once; nothing for bytes that are not
// in the stored form, which a reader must not trust.
std::optional<QList<int>> UnpackKeyNumbers(const QByteArray& bytes);

} // namespace kavro::client
