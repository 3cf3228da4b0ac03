#include "imports/CsvFile.h"

#include "InputFile.h"
#include "text/TextDecoding.h"

#include <array>
#include <utility>

namespace kavro::tool {

namespace {

// Splits records off the lines of a file, one field and one quote at a time.
class RecordSplitter {
public:
    explicit RecordSplitter(QChar separator) : separator_(separator) {}

    // Takes the next line of the record; false while a quote is open, so
    // that the record goes on over the next line.
    bool TakeLine(QStringView line) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            if (quoted_) {
                if (ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                    field_ += u'"';
                    ++i;
                } else if (ch == u'"') {
                    quoted_ = false;
                } else {
                    field_ += ch;
                }
            } else if (ch == u'"') {
                quoted_ = true;
            } else if (ch == separator_) {
                EndField();
            } else {
                field_ += ch;
            }
        }
        if (quoted_) {
            // A line break inside quotes is kept as LF, whatever the line
            // ended with: the CRs before it belong to the line end, so that
            // the field reads the same after it is written out again.
            while (field_.endsWith(u'\r'))
                field_.chop(1);
            field_ += u'\n';
            return false;
        }
        EndField();
        return true;
    }
    // The fields of the record that the last line completed.
    QStringList TakeFields() { return std::exchange(fields_, {}); }

private:
    void EndField() {
        fields_.append(field_.trimmed());
        field_.clear();
    }

    QChar separator_;
    bool quoted_ = false;
    QString field_;
    QStringList fields_;
};

} // namespace

QChar DetectCsvSeparator(QStringView headingLine) {
    static constexpr std::array<char16_t, 3> kSeparators = {u',', u';', u'\t'};
    std::array<int, 3> counts = {0, 0, 0};
    bool quoted = false;
    for (const QChar ch : headingLine) {
        if (ch == u'"')
            quoted = !quoted; // "" inside quotes toggles twice
        for (std::size_t i = 0; i < kSeparators.size(); ++i) {
            if (!quoted && ch == kSeparators[i])
                ++counts[i];
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < kSeparators.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return QChar(kSeparators[best]);
}

bool ParseCsv(const QByteArray& bytes, const QString& path, CsvFile* file, QString* error) {
    file->lines.clear();
    file->separator = u',';
    QStringList text;
    QString decodeError;
    if (!client::DecodeImportedLines(bytes, &text, &file->encoding, &decodeError)) {
        *error = QStringLiteral("%1: %2").arg(path, decodeError);
        return false;
    }
    qsizetype first = 0;
    while (first < text.size() && text[first].trimmed().isEmpty())
        ++first;
    if (first < text.size())
        file->separator = DetectCsvSeparator(text[first]);
    RecordSplitter splitter(file->separator);
    int recordLine = 0; // the first line of the record being read; 0 between records
    for (qsizetype i = first; i < text.size(); ++i) {
        if (recordLine == 0) {
            if (text[i].trimmed().isEmpty())
                continue;
            recordLine = static_cast<int>(i + 1);
        }
        if (splitter.TakeLine(text[i])) {
            file->lines.append(CsvLine{recordLine, splitter.TakeFields()});
            recordLine = 0;
        }
    }
    if (recordLine != 0) {
        *error = QStringLiteral("%1:%2: a double quote is not closed").arg(path).arg(recordLine);
        return false;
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
