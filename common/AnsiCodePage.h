#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <optional>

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

// The encoding KAVRO_ANSI_CODEPAGE names (rule 1), empty when it names none
// the platform knows. DecodeAnsi reads the same bytes the same way for as
// long as this stays the same.
QString ConfiguredAnsiEncoding();

// True when no KAVRO_ANSI_CODEPAGE is set and the bytes are well-formed
// UTF-8 without noncharacters (plain ASCII included): DecodeAnsi then reads
// them as UTF-8, so a part of them between line ends decodes by itself
// (QString::fromUtf8) as it does in the whole. False says nothing more: the
// bytes may still be read as UTF-8. Far cheaper than decoding them.
bool SurelyReadAsUtf8(QByteArrayView bytes);

// Name of the encoding that DecodeAnsi uses for these bytes.
QString AnsiEncodingName(const QByteArray& bytes);

// The byte-order mark at the start of a text file, the one place that
// recognises them: FF FE is UTF-16LE, EF BB BF is UTF-8.
struct ByteOrderMark {
    QStringConverter::Encoding encoding;
    qsizetype length; // bytes of the mark
};
std::optional<ByteOrderMark> DetectByteOrderMark(QByteArrayView bytes);

// True when the text holds no replacement character (U+FFFD) and no control
// character but TAB, CR and LF.
bool IsCleanText(const QString& text);

// Files whose text is taken over into an event (the CSV imports) are never
// read with a guess that damages it. Bytes without a mark are decoded only
// by an encoding that reads them cleanly: without bytes it cannot map and
// without control characters other than TAB, CR and LF. When
// KAVRO_ANSI_CODEPAGE names an encoding, that one alone is tried; otherwise
// UTF-8, CP932 and windows-1252 in this order, and the first that reads the
// bytes cleanly is taken. Nothing, with the reason (which names
// KAVRO_ANSI_CODEPAGE), when none does. `encoding` gets the name used.
std::optional<QString> DecodeAnsiCleanly(const QByteArray& bytes, QString* encoding,
                                         QString* error);

} // namespace kavro
