#pragma once

#include "imports/CsvFile.h"

#include <QHash>
#include <QString>

#include <optional>

namespace kavro::tool {

// The numbers an import reads: legs of a relay team, and runner, team and
// card numbers.
inline constexpr int kMaxImportLegs = 99;
inline constexpr int kHighestImportNumber = 2147483647;

// One data line of an import file with the file's headings.
class ImportRow {
public:
    ImportRow(const QString& path, const CsvLine& line, const QHash<QString, int>& columns)
        : path_(path), line_(line), columns_(columns) {}

    // The field of the column; "" when the file has no such column or the
    // line ends before it.
    QString Text(const QString& column) const;
    // A whole number in [min, max]; an empty field gives `empty` when it has one.
    std::optional<int> Number(const QString& column, int min, int max, std::optional<int> empty,
                              QString* error) const;
    // The message as "PATH:LINE: message".
    QString Where(const QString& message) const;
    int LineNumber() const { return line_.lineNumber; }

private:
    const QString& path_;
    const CsvLine& line_;
    const QHash<QString, int>& columns_;
};

} // namespace kavro::tool
