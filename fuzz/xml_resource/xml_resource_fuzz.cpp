// An XML resource file of the Resource folders, applied to a text table in
// the English pass and in the pass of the current language.

#include "FuzzSupport.h"
#include "TextResources.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    const QByteArray content = fuzz::Bytes(data, size);
    LoadTextResourceLines({QStringLiteral("RES_KEPT\tkept")});
    ApplyXmlTextResources(content, true);
    ApplyXmlTextResources(content, false);
    ResourceText(QStringLiteral("RES_TEXT"), true);
    return 0;
}
