#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro::reader {

// A fault of the line between a reader and its host, done once to one
// reply of one card.
struct LineFault {
    enum class Kind {
        None,
        BadCheck,       // a byte in the middle of the reply is changed: its
                        // CRC or checksum fails
        Cut,            // the reply stops after `keep` bytes
        CutThenRemoved, // SI: cut, then the card is taken out (card removed)
                        // and inserted again a little later
    };
    Kind kind = Kind::None;
    // Which reply of the card: SI, the replies to the host's read commands
    // in turn; Emit 250, the frame repeats in turn; MTR4, 0 (its message).
    int reply = 0;
    int keep = 0; // 0: half of the reply
};

// The reply as the fault leaves it.
QByteArray DamagedReply(const QByteArray& reply, const LineFault& fault);

// The kinds by the names `emulate-reader --line-fault` takes: bad-check,
// cut, cut-removed; nothing for another name.
std::optional<LineFault::Kind> LineFaultKindNamed(const QString& name);
QStringList LineFaultKindNames();

} // namespace kavro::reader
