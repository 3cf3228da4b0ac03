/*
 * Damages a reader's reply in a chosen way and maps the fault kinds to and from their names
 * through one table, kNames, so a new named kind needs a row there.
 */
#include "LineFault.h"

#include <array>
#include <utility>

namespace kavro::reader {

namespace {

constexpr std::array<std::pair<const char*, LineFault::Kind>, 3> kNames = {{
    {"bad-check", LineFault::Kind::BadCheck},
    {"cut", LineFault::Kind::Cut},
    {"cut-removed", LineFault::Kind::CutThenRemoved},
}};

} // namespace

QByteArray DamagedReply(const QByteArray& reply, const LineFault& fault) {
    QByteArray damaged = reply;
    switch (fault.kind) {
    case LineFault::Kind::None:
        break;
    case LineFault::Kind::BadCheck: {
        char& byte = damaged[damaged.size() / 2];
        // XOR with a nonzero value is sure to change the byte, whatever it was.
        byte = static_cast<char>(byte ^ 0x5A);
        break;
    }
    case LineFault::Kind::Cut:
    case LineFault::Kind::CutThenRemoved:
        // With keep 0 a reply of 137 bytes is cut to 68; a keep beyond the reply's size leaves it
        // whole.
        damaged.truncate(fault.keep > 0 ? fault.keep : damaged.size() / 2);
        break;
    }
    return damaged;
}

std::optional<LineFault::Kind> LineFaultKindNamed(const QString& name) {
    // The match is exact, letter case included; None has no name here.
    for (const auto& [text, kind] : kNames)
        if (name == QLatin1String(text))
            return kind;
    return std::nullopt;
}

QStringList LineFaultKindNames() {
    QStringList names;
    for (const auto& entry : kNames)
        names << QString::fromLatin1(entry.first);
    return names;
}

} // namespace kavro::reader
