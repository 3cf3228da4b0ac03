// The client settings file KavroClient.ini, which "kavro-event use" changes:
// a file it understands is written back byte for byte, and a changed value
// is read back.

#include "FuzzSupport.h"
#include "settings/ClientSettingsFile.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    const QByteArray bytes = fuzz::Bytes(data, size);
    client::ClientSettingsFile file;
    QString error;
    if (!file.Parse(bytes, &error)) {
        fuzz::Require(!error.isEmpty() && !error.contains(u'\n'), "a refusal is one line");
        return 0;
    }
    fuzz::Require(file.ToBytes() == bytes, "an understood file is kept byte for byte");
    const QString value = QStringLiteral(" /events/\"relay\" 2026.kavro");
    fuzz::Require(
        file.SetValue(QStringLiteral("RelayEntry"), QStringLiteral("Event"), value, &error),
        "a plain value can be set");
    client::ClientSettingsFile again;
    fuzz::Require(again.Parse(file.ToBytes(), &error), "a changed file is understood");
    fuzz::Require(again.Value(QStringLiteral("RelayEntry"), QStringLiteral("Event")) == value,
                  "the changed value is read back");
    return 0;
}
