// A language text file resource-<LANGUAGE>.txt: decoded and split into
// lines, then made the text table.

#include "FuzzSupport.h"
#include "PathHelpers.h"
#include "TextResources.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    const QStringList lines = TextFileLines(fuzz::Bytes(data, size));
    LoadTextResourceLines(lines);
    fuzz::Require(TextTableExists(), "a table exists after loading lines");
    for (const QString& line : lines.mid(0, 4)) {
        const QString key = line.section(u'\t', 0, 0).trimmed();
        if (!key.isEmpty())
            ResourceText(key, true);
    }
    return 0;
}
