#include "MtrPacketLedger.h"

#include <algorithm>

namespace kavro::reader {

bool MtrPacketLedger::Received(quint32 packet, QByteArrayView message) {
    const auto had = had_.constFind(packet);
    if (had != had_.cend() && *had == message)
        return false;
    had_.insert(packet, message.toByteArray());
    const bool fetched = wanted_.removeAll(packet) > 0;
    cards_.remove(packet);
    if (fetched) {
        if (!expected_)
            expected_ = packet + 1;
        return true;
    }
    if (expected_ && packet > *expected_)
        WantSkipped(*expected_, packet);
    else if (!expected_ && unplaced_ > 0)
        WantSkipped(packet - std::min(packet, static_cast<quint32>(unplaced_)), packet);
    unplaced_ = 0;
    // Also when the number is lower: the reader numbers afresh.
    expected_ = packet + 1;
    return true;
}

void MtrPacketLedger::Damaged(const Damage& damage) {
    if (expected_) {
        Want(*expected_, damage.cardNumber);
        ++*expected_;
    } else if (damage.packet) {
        // Before any good message its own number is all there is; the next
        // new message follows it, also while this one is fetched again.
        Want(*damage.packet, damage.cardNumber);
        expected_ = *damage.packet + 1;
    } else {
        ++unplaced_; // placed before the next good message
    }
}

bool MtrPacketLedger::AnswersFetch(const Damage& damage, quint32 fetching) const {
    if (damage.packet == fetching)
        return true;
    // A number that goes on from the last good message is a new card.
    return !(expected_ && damage.packet == *expected_);
}

std::optional<quint32> MtrPacketLedger::NextWanted() const {
    if (wanted_.isEmpty())
        return std::nullopt;
    return wanted_.first();
}

void MtrPacketLedger::GiveUp(quint32 packet) {
    wanted_.removeAll(packet);
    cards_.remove(packet);
}

void MtrPacketLedger::Want(quint32 packet, int cardNumber) {
    if (had_.contains(packet) || wanted_.contains(packet))
        return;
    wanted_.append(packet);
    if (cardNumber > 0)
        cards_.insert(packet, cardNumber);
}

void MtrPacketLedger::WantSkipped(quint32 from, quint32 to) {
    if (to - from > kMaxSkipped)
        return;
    for (quint32 packet = from; packet < to; ++packet)
        Want(packet, 0);
}

} // namespace kavro::reader
