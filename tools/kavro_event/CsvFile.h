#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kavro::tool {

struct CsvLine {
    int lineNumber = 0; // from 1
    QStringList fields;
};

// Reads a comma-separated file: UTF-8 (a byte-order mark is allowed), UTF-16LE
// with mark, or the ANSI code page; one record per line; a field may be
// enclosed in double quotes, "" inside quotes being one quote; fields are
// trimmed of blanks; empty lines are skipped. The first line kept is the
// heading line. A quote left open fails with the line number.
bool ReadCsvFile(const QString& path, QList<CsvLine>* lines, QString* error);

// Splits one line; false when a quote is left open.
bool SplitCsvLine(const QString& line, QStringList* fields);

} // namespace kavro::tool
