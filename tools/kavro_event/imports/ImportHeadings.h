#pragma once

#include "imports/CsvFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kavro::tool {

// How an import reads the heading line: the column a heading names, and
// whether the import knows that column.
struct ImportHeadings {
    std::function<QString(const QString&)> column;
    std::function<bool(const QString&)> known;
    QStringList required;
};

// Checks the heading line, which it takes off the file's lines, and gives
// the index of each column: every column must be known, none twice, the
// required ones present, and no line may have more fields than there are
// headings. False with "PATH:LINE: reason" otherwise.
bool ReadImportHeadings(const QString& path, const ImportHeadings& headings, QList<CsvLine>* lines,
                        QHash<QString, int>* columns, QString* error);

} // namespace kavro::tool
