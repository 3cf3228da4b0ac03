#pragma once

#include <QByteArray>
#include <QStringList>

namespace kavro::client {

// The lines of an attached text file. UTF-16LE after an FF FE byte-order
// mark, UTF-8 after EF BB BF, otherwise the ANSI code page of the common
// library (DecodeAnsi). Lines end at CR LF or LF; a line break at the very end
// closes the last line and adds no empty line; an empty file has no lines.
// False (and the reason) when bytes after a byte-order mark are not valid in
// that encoding.
bool DecodeFileLines(const QByteArray& bytes, QStringList* lines, QString* error);

} // namespace kavro::client
