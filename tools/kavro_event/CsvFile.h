#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kavro::tool {

struct CsvLine {
    int lineNumber = 0; // from 1
    QStringList fields;
};

// A CSV file as read: its lines and the encoding its text was read in.
struct CsvFile {
    QList<CsvLine> lines;
    QString encoding;
};

enum class CsvRead {
    kOk,
    kUnreadable, // missing, not a regular file, or larger than the limit
    kInvalid,    // an encoding that does not read cleanly, or a quote left open
};

// Reads a comma-separated file: UTF-8 (a byte-order mark is allowed), UTF-16LE
// with mark, or a code page that reads it cleanly (DecodeImportedLines); one
// record per line; a field may be enclosed in double quotes, "" inside quotes
// being one quote; fields are trimmed of blanks; empty lines are skipped. The
// first line kept is the heading line. A quote left open fails with the line
// number. Only regular files up to the limit of a CSV import are read.
CsvRead ReadCsvFile(const QString& path, CsvFile* file, QString* error);

// The parsing part of ReadCsvFile, on the file's bytes; `path` names the file
// in the messages.
bool ParseCsv(const QByteArray& bytes, const QString& path, CsvFile* file, QString* error);

// Splits one line; false when a quote is left open.
bool SplitCsvLine(const QString& line, QStringList* fields);

} // namespace kavro::tool
