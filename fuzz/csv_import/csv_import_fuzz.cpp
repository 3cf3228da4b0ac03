// The CSV files of the runner and relay team imports of kavro-event: the
// decoding (byte-order marks and the code pages tried), the separator found
// in the heading line and the splitting into quoted fields, which may run
// over several lines.

#include "FuzzSupport.h"
#include "imports/CsvFile.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    tool::CsvFile file;
    QString error;
    if (!tool::ParseCsv(fuzz::Bytes(data, size), QStringLiteral("fuzz.csv"), &file, &error)) {
        fuzz::Require(!error.isEmpty() && !error.contains(u'\n'), "a refusal is one line");
        return 0;
    }
    fuzz::Require(file.separator == u',' || file.separator == u';' || file.separator == u'\t',
                  "the separator is a comma, semicolon or tab");
    int previous = 0;
    for (const tool::CsvLine& line : file.lines) {
        fuzz::Require(line.lineNumber > previous, "line numbers grow");
        fuzz::Require(!line.fields.isEmpty(), "a kept line has a field");
        for (const QString& field : line.fields)
            fuzz::Require(!field.contains(QChar(0xFFFD)), "no replacement character is imported");
        previous = line.lineNumber;
    }
    return 0;
}
