/*
 * Turns a port fault, a failed card read or a repeated request into a ReaderMessage, which holds a
 * resource key, an English text and the arguments both texts share. The fault functions choose key
 * and text by the kind of fault, and PortFaultMessage hands station faults on to
 * StationFaultMessage. No text is looked up or filled in at that point: LocalText and EnglishText
 * do so later through Fill, so one message can be given in either language. The order of each
 * argument list is therefore bound to the %1, %2 of its texts, in the code and in the language
 * files.
 */
#include "ReaderMessages.h"

#include "TextResources.h"

namespace kavro::controls {

namespace {

ReaderMessage Message(const char* key, const char* english, QStringList arguments) {
    return {QString::fromLatin1(key), QString::fromLatin1(english), std::move(arguments)};
}

// %1 to %9 replaced by the arguments in one pass: an argument's own text is
// left as it is, and an argument a text does not use is no error.
QString Fill(const QString& text, const QStringList& arguments) {
    QString filled;
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // digitValue() is -1 for a character that is no digit, which makes index -2, and "%0"
        // makes it -1; both are copied as plain text. A number beyond the list stays too: with two
        // arguments, "%3" is left standing. Only one digit is read, so "%12" is argument 1
        // followed by a 2.
        const qsizetype index = i + 1 < text.size() ? text[i + 1].digitValue() - 1 : -1;
        if (text[i] == u'%' && index >= 0 && index < arguments.size()) {
            filled += arguments[index];
            // Steps onto the digit, which the loop's own ++i then passes; without it the digit
            // would be copied after the argument.
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

QString Bauds(int readerType) {
    QStringList bauds;
    for (int baud : reader::LineSettingsFor(readerType).bauds)
        bauds << QString::number(baud);
    return bauds.join(QStringLiteral(" and "));
}

ReaderMessage StationFaultMessage(const ReaderPortFault& fault, int readerType) {
    // The English texts for the two protocol settings use the device only; type and baud rates are
    // for the no-answer text.
    const QStringList arguments = {fault.device, QString::number(readerType), Bauds(readerType)};
    switch (fault.stationFault) {
    case reader::StationFault::NotReadOut:
        return Message("RES_CTL_CARD_READER_NOT_READOUT",
                       "the SI station on %1 is not in read-out mode", arguments);
    case reader::StationFault::NotExtended:
        return Message("RES_CTL_CARD_READER_NOT_EXTENDED",
                       "the SI station on %1 uses the old protocol; set it to the extended "
                       "protocol",
                       arguments);
    // Leaves the switch for the return below, which also serves a value that has no case, so a
    // message always comes back.
    case reader::StationFault::NoAnswer:
        break;
    }
    return Message("RES_CTL_CARD_READER_NO_ANSWER",
                   "no reader of type %2 answers on %1 (tried %3 baud)", arguments);
}

} // namespace

ReaderMessage PortFaultMessage(const ReaderPortFault& fault, int readerType) {
    using Kind = ReaderPortFault::Kind;
    const QStringList arguments = {fault.device, fault.detail};
    switch (fault.kind) {
    case Kind::Missing:
        return Message("RES_CTL_CARD_READER_MISSING",
                       "%1 does not exist: is the reader plugged in?", arguments);
    case Kind::NoPermission:
        // Fill replaces both places of %2 with the group name in fault.detail, while $USER is no
        // placeholder and stays for the shell.
        return Message("RES_CTL_CARD_READER_NO_PERMISSION",
                       "no permission to use %1: add your user to the group \"%2\" (sudo usermod "
                       "-aG %2 $USER), then log in again",
                       arguments);
    case Kind::Busy:
        return Message("RES_CTL_CARD_READER_IN_USE", "%1 is in use by another program", arguments);
    case Kind::OpenFailed:
        return Message("RES_CTL_CARD_READER_OPEN_FAILED", "%1 cannot be opened: %2", arguments);
    case Kind::Unplugged:
        return Message("RES_CTL_CARD_READER_UNPLUGGED", "%1 was unplugged or failed", arguments);
    // A station fault needs the reader type in its text, which the arguments here lack, so it gets
    // its own list in StationFaultMessage.
    case Kind::Station:
        break;
    }
    return StationFaultMessage(fault, readerType);
}

ReaderMessage ReadFaultMessage(int cardNumber, reader::ReadFault fault, const QString& detail) {
    const QStringList arguments = {QString::number(cardNumber), detail};
    switch (fault) {
    case reader::ReadFault::CardRemoved:
        return Message("RES_CTL_CARD_READER_CARD_REMOVED",
                       "card %1 was taken out before it was read", arguments);
    case reader::ReadFault::NoReply:
        return Message("RES_CTL_CARD_READER_NO_REPLY",
                       "the station stopped answering while card %1 was read", arguments);
    case reader::ReadFault::Refused:
        return Message("RES_CTL_CARD_READER_REFUSED", "the station could not read card %1",
                       arguments);
    case reader::ReadFault::UnsupportedCard:
        return Message("RES_CTL_CARD_READER_UNSUPPORTED",
                       "card %1 is of a type that cannot be read (%2)", arguments);
    case reader::ReadFault::DamagedReply:
        return Message("RES_CTL_CARD_READER_DAMAGED",
                       "the replies for card %1 kept coming damaged: insert it again", arguments);
    case reader::ReadFault::NotFetched:
        // Without a card number above 0 the text names the packet alone. The arguments stay the
        // same; %1 is simply not used.
        if (cardNumber <= 0)
            return Message("RES_CTL_CARD_READER_NOT_FETCHED_PACKET",
                           "a damaged card message (packet %2) could not be fetched again: read "
                           "the card again",
                           arguments);
        return Message("RES_CTL_CARD_READER_NOT_FETCHED",
                       "card %1: its damaged message (packet %2) could not be fetched again: "
                       "read the card again",
                       arguments);
    case reader::ReadFault::BadCardData:
        break;
    }
    return Message("RES_CTL_CARD_READER_BAD_CARD", "the data of card %1 cannot be read", arguments);
}

ReaderMessage RetryMessage(int cardNumber, const QString& detail) {
    const QStringList arguments = {QString::number(cardNumber), detail};
    // The same split as for NotFetched: the packet stands in for a card number that is not known.
    if (cardNumber <= 0)
        return Message("RES_CTL_CARD_READER_RETRYING_PACKET",
                       "a damaged card message (packet %2) was asked for again", arguments);
    return Message("RES_CTL_CARD_READER_RETRYING",
                   "card %1: a damaged reply from the reader was asked for again", arguments);
}

QString LocalText(const ReaderMessage& message) {
    // The key is resolved at this call, not when the message was made.
    return Fill(ResourceText(message.key), message.arguments);
}

QString EnglishText(const ReaderMessage& message) {
    return Fill(message.english, message.arguments);
}

} // namespace kavro::controls
