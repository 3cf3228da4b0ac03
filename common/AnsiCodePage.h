#pragma once

#include <QByteArray>
#include <QString>

namespace kavro {

// Text files without a byte-order mark (settings and language files) are read
// in the "ANSI code page". One rule, applied here and nowhere else:
//
// 1. When the environment variable KAVRO_ANSI_CODEPAGE names an encoding that
//    the platform's converter knows (for example "CP932", "windows-1252",
//    "UTF-8"), the bytes are read in that encoding.
// 2. Otherwise bytes that form valid UTF-8 are read as UTF-8 (plain ASCII
//    included).
// 3. Otherwise they are read as CP932, the code page of Japanese Windows
//    (Shift_JIS with the Windows extensions), or as windows-1252 on a machine
//    whose converter does not know CP932.
//
// Bytes that do not fit the chosen encoding become replacement characters;
// decoding never fails.
QString DecodeAnsi(const QByteArray& bytes);

// Name of the encoding that DecodeAnsi uses for these bytes.
QString AnsiEncodingName(const QByteArray& bytes);

} // namespace kavro
