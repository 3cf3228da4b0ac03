#include "CsvFile.h"

#include "TextDecoding.h"

#include <QFile>

namespace kavro::tool {

bool SplitCsvLine(const QString& line, QStringList* fields) {
    fields->clear();
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            fields->append(field.trimmed());
            field.clear();
        } else {
            field += ch;
        }
    }
    fields->append(field.trimmed());
    return !quoted;
}

bool ReadCsvFile(const QString& path, QList<CsvLine>* lines, QString* error) {
    lines->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    QStringList text;
    QString decodeError;
    if (!client::DecodeFileLines(file.readAll(), &text, &decodeError)) {
        *error = QStringLiteral("%1: %2").arg(path, decodeError);
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].trimmed().isEmpty())
            continue;
        CsvLine line{static_cast<int>(i + 1), {}};
        if (!SplitCsvLine(text[i], &line.fields)) {
            *error = QStringLiteral("%1:%2: a double quote is not closed")
                         .arg(path)
                         .arg(line.lineNumber);
            return false;
        }
        lines->append(line);
    }
    return true;
}

} // namespace kavro::tool
