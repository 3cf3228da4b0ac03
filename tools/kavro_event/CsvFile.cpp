/*
 * Turns the bytes of a CSV file into numbered lists of fields. The file is read under a size
 * limit, decoded to lines, and each line that is not blank is split by a small quote-aware
 * scanner. A failure at any stage stops the work with a message, and the result tells an
 * unreadable file from invalid content.
 */
#include "CsvFile.h"

#include "InputFile.h"
#include "TextDecoding.h"

namespace kavro::tool {

bool SplitCsvLine(const QString& line, QStringList* fields) {
    fields->clear();
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            // Must be tested before the single quote: inside quotes, "a""b" yields a"b, and the
            // index skips the second quote of the pair.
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
    // The last field has no comma after it, so "a,b," gives three fields, the last one empty.
    fields->append(field.trimmed());
    return !quoted;
}

bool ParseCsv(const QByteArray& bytes, const QString& path, CsvFile* file, QString* error) {
    file->lines.clear();
    QStringList text;
    QString decodeError;
    if (!client::DecodeImportedLines(bytes, &text, &file->encoding, &decodeError)) {
        *error = QStringLiteral("%1: %2").arg(path, decodeError);
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].trimmed().isEmpty())
            continue;
        // Numbered by position in the file, skipped blank lines included, so messages match what
        // an editor shows.
        CsvLine line{static_cast<int>(i + 1), {}};
        if (!SplitCsvLine(text[i], &line.fields)) {
            *error = QStringLiteral("%1:%2: a double quote is not closed")
                         .arg(path)
                         .arg(line.lineNumber);
            return false;
        }
        file->lines.append(line);
    }
    return true;
}

CsvRead ReadCsvFile(const QString& path, CsvFile* file, QString* error) {
    QByteArray bytes;
    if (!ReadInputFile(path, kCsvImportFile, &bytes, error))
        return CsvRead::kUnreadable;
    return ParseCsv(bytes, path, file, error) ? CsvRead::kOk : CsvRead::kInvalid;
}

} // namespace kavro::tool
