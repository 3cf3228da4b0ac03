#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <optional>

namespace kavro::reader {

// The packet numbers of an MTR4's card messages as the host has had them:
// which came whole, and which must be fetched again because they came
// damaged. The MTR4 numbers the card messages it stores one after the
// other, so the message that came damaged is the one after the last good
// one; a good message whose number leaps ahead shows the ones skipped, which
// are fetched as well.
class MtrPacketLedger {
public:
    // More skipped numbers than this are taken for a reader whose memory was
    // cleared or swapped, not for lost messages.
    static constexpr quint32 kMaxSkipped = 16;

    // A damaged card message, with what its bytes still tell (only when its
    // card header holds): its packet number and card number.
    struct Damage {
        std::optional<quint32> packet;
        int cardNumber = 0;
    };

    // A good card message; false when the same message came before.
    bool Received(quint32 packet, QByteArrayView message);
    // A damaged card message that was not the answer to a fetch: its packet
    // number is wanted once known.
    void Damaged(const Damage& damage);
    // True when a damaged message is taken for the answer to the fetch of
    // `fetching` rather than for a new card message.
    bool AnswersFetch(const Damage& damage, quint32 fetching) const;

    // The next packet to fetch, if any.
    std::optional<quint32> NextWanted() const;
    // The card number of a wanted packet, 0 when unknown.
    int CardNumberOf(quint32 packet) const { return cards_.value(packet); }
    // Gives a wanted packet up.
    void GiveUp(quint32 packet);

private:
    void Want(quint32 packet, int cardNumber);
    void WantSkipped(quint32 from, quint32 to);

    std::optional<quint32> expected_; // the number of the next new message
    QHash<quint32, QByteArray> had_;  // good messages by packet number
    QList<quint32> wanted_;
    QHash<quint32, int> cards_;
    int unplaced_ = 0; // damaged messages whose number is not known yet
};

} // namespace kavro::reader
