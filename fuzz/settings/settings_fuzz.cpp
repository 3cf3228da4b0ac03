// The settings file Kavro2.ini: decoded and split into lines as the programs
// read it at start, then applied to a settings record.

#include "CommonSettings.h"
#include "FuzzSupport.h"
#include "PathHelpers.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    const QStringList lines = TextFileLines(fuzz::Bytes(data, size));
    CommonSettingsRecord once;
    ApplySettingsLines(once, lines);
    CommonSettingsRecord twice = once;
    ApplySettingsLines(twice, lines);
    fuzz::Require(twice.language == once.language && twice.charset == once.charset &&
                      twice.fontName == once.fontName && twice.fontSizes == once.fontSizes,
                  "applying the same lines again changes nothing");
    return 0;
}
