#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kavro::tool {

struct CsvLine {
    int lineNumber = 0; // from 1; a record that spans lines has the number of its first
    QStringList fields;
};

// A CSV file as read: its records, the encoding its text was read in and the
// separator found in its heading line.
struct CsvFile {
    QList<CsvLine> lines;
    QString encoding;
    QChar separator = u',';
};

enum class CsvRead {
    kOk,
    kUnreadable, // missing, not a regular file, or larger than the limit
    kInvalid,    // an encoding that does not read cleanly, or a quote left open
};

// The separator of a file from its heading line: the one of comma, semicolon
// and tab that occurs most often outside double quotes; a tie goes to the
// first in that order, and a line without any gives the comma.
QChar DetectCsvSeparator(QStringView headingLine);

// Reads a CSV file: UTF-8 (a byte-order mark is allowed), UTF-16LE with mark,
// or a code page that reads it cleanly (DecodeImportedLines). The separator
// is comma, semicolon or tab (DetectCsvSeparator on the first line that is
// not empty). A field may be enclosed in double quotes; inside them the
// separator and line breaks are part of the field (a record then goes on over
// the following lines, a line break inside read as LF), and "" is one quote.
// Fields are trimmed of blanks; empty lines between records are skipped. The
// first record is the heading line. A quote left open fails with the number
// of the line where its record began. Only regular files up to the limit of a
// CSV import are read.
CsvRead ReadCsvFile(const QString& path, CsvFile* file, QString* error);

// The parsing part of ReadCsvFile, on the file's bytes; `path` names the file
// in the messages.
bool ParseCsv(const QByteArray& bytes, const QString& path, CsvFile* file, QString* error);

} // namespace kavro::tool
