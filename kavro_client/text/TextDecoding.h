#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace kavro::client {

// The lines of an attached text file. UTF-16LE after an FF FE byte-order
// mark, UTF-8 after EF BB BF (DetectByteOrderMark), otherwise the ANSI code
// page of the common library (DecodeAnsi). Lines end at CR LF or LF; a line
// break at the very end closes the last line and adds no empty line; an
// empty file has no lines. False (and the reason) when bytes after a
// byte-order mark are not valid in that encoding.
bool DecodeFileLines(const QByteArray& bytes, QStringList* lines, QString* error);
// The same for bytes handed over: they are let go once decoded, before the
// lines are made, so that a large file is never held three times over.
bool DecodeFileLines(QByteArray&& bytes, QStringList* lines, QString* error);
// The same text in one piece, and its lines one at a time, as DecodeFileLines
// splits them: for a large file of which only a few lines are wanted.
bool DecodeFileText(const QByteArray& bytes, QString* text, QString* error);
void ForEachLine(QStringView text, const std::function<void(QStringView line)>& visit);

// The lines of a file whose text is imported into an event. As
// DecodeFileLines, but nothing is guessed: bytes without a mark are read
// only by an encoding that reads them cleanly (DecodeAnsiCleanly), and a
// marked text must hold no control or replacement characters either. False
// (and the reason, naming KAVRO_ANSI_CODEPAGE where it helps) otherwise.
// `encoding` gets the encoding the file was read in.
bool DecodeImportedLines(const QByteArray& bytes, QStringList* lines, QString* encoding,
                         QString* error);
// The same lines handed to `visit` one at a time; false from `visit` stops
// and gives false. Bytes surely read as UTF-8 (SurelyReadAsUtf8) are decoded
// a line at a time, so that a large file is never held decoded as a whole;
// their text is checked whole before the first line is visited.
bool ForEachImportedLine(const QByteArray& bytes, QString* encoding, QString* error,
                         const std::function<bool(const QString& line)>& visit);

} // namespace kavro::client
