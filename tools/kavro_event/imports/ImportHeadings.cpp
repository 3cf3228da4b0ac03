/*
 * Turns the heading line into a map from column name to field index, then checks the data lines
 * against its width. It stops at the first fault, and by then the heading line may be gone from
 * the list and some columns may already be in the map.
 */
#include "imports/ImportHeadings.h"

namespace kavro::tool {

bool ReadImportHeadings(const QString& path, const ImportHeadings& headings, QList<CsvLine>* lines,
                        QHash<QString, int>* columns, QString* error) {
    if (lines->isEmpty()) {
        *error = QStringLiteral("%1: the file is empty; it needs a heading line").arg(path);
        return false;
    }
    const CsvLine heading = lines->takeFirst();
    const auto fail = [&](const QString& message) {
        *error = QStringLiteral("%1:%2: %3").arg(path).arg(heading.lineNumber).arg(message);
        return false;
    };
    for (qsizetype i = 0; i < heading.fields.size(); ++i) {
        const QString name = headings.column(heading.fields[i]);
        if (!headings.known(name))
            return fail(QStringLiteral("unknown column \"%1\"").arg(heading.fields[i]));
        // The check is on the name that headings.column gives, so two different headings for one
        // column also count as twice. A name already in the map when the call starts would count
        // too.
        if (columns->contains(name))
            return fail(QStringLiteral("the column \"%1\" appears twice").arg(name));
        columns->insert(name, static_cast<int>(i));
    }
    for (const QString& name : headings.required) {
        if (!columns->contains(name))
            return fail(QStringLiteral("the column \"%1\" is missing").arg(name));
    }
    for (const CsvLine& line : *lines) {
        // Shorter lines pass: under 5 headings a line of 3 fields is accepted, one of 6 is not.
        if (line.fields.size() > heading.fields.size()) {
            *error = QStringLiteral("%1:%2: %3 fields but only %4 headings")
                         .arg(path)
                         .arg(line.lineNumber)
                         .arg(line.fields.size())
                         .arg(heading.fields.size());
            return false;
        }
    }
    return true;
}

} // namespace kavro::tool
