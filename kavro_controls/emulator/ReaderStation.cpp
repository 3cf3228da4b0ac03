/*
 * Plays a card reader towards a host, one Step at a time. Play and InsertAndPull build a card's
 * data and queue it; Step sends out_ in chunks, then counts down waitSteps_, then repeats an Emit
 * frame or starts the next card. HostWrote collects commands in input_ and puts the answers into
 * out_, the same buffer the card messages use. An SI card is done when the host acknowledges it,
 * an Emit or MTR4 card when its last frame has left out_; TakeDone then hands over the numbers.
 */
#include "ReaderStation.h"

#include "MtrProtocol.h"
#include "SiFrames.h"

namespace kavro::reader {

namespace {

// Pauses are counted in Step calls that find out_ empty, so their real length depends on how often
// the caller steps.
constexpr int kPauseSteps = 40;     // between cards
constexpr int kRepeatSteps = 20;    // between repeats of an Emit frame
constexpr int kSameCardSteps = 500; // before the same Emit card is placed again
constexpr int kStationCode = 0x0021;
constexpr quint8 kDirectMode = 0x4D;
constexpr int kMtrCommandSize = 3;       // "/ST"
constexpr int kMtrPacketCommandSize = 7; // "/GB" and 4 bytes

// Puts the station code, high byte first, before the values: StationData({0}) is 00 21 00. Of a
// larger value just the low byte is kept.
QByteArray StationData(std::initializer_list<int> values) {
    QByteArray bytes;
    bytes.append(static_cast<char>(kStationCode >> 8));
    bytes.append(static_cast<char>(kStationCode & 0xFF));
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

QByteArray Settings() {
    QByteArray settings(kSiSettingsSize, '\0');
    settings[kSiModeAt] = static_cast<char>(kSiModeReadOut);
    settings[kSiProtocolAt] = static_cast<char>(kSiExtendedBit | kSiHandshakeBit);
    return settings;
}

// A packet number as MTR4 messages and commands carry it, least significant first.
quint32 PacketAt(QByteArrayView bytes, qsizetype at) {
    // Runs from the highest byte down: 01 02 00 00 gives 0x0201, which is 513. Four bytes must be
    // there from `at` on.
    quint32 packet = 0;
    for (int i = 3; i >= 0; --i)
        packet = packet << 8 | static_cast<quint8>(bytes[at + i]);
    return packet;
}

} // namespace

ReaderStation::ReaderStation(int readerType, Options options)
    : type_(readerType), options_(std::move(options)) {}

bool ReaderStation::Prepare(const CardReadout& readout, Card* card, QString* error) {
    card->readout = readout;
    if (type_ == kReaderSiStation) {
        card->si = BuildSiCard(readout, error);
        return card->si.has_value();
    }
    // The packet number is used up even when the build fails, so the numbers of queued MTR4 cards
    // can have gaps.
    const auto bytes = type_ == kReaderEmit250 ? BuildEmitFrame(readout, error)
                                               : BuildMtrCardMessage(readout, ++packet_, error);
    if (!bytes)
        return false;
    card->bytes = *bytes;
    return true;
}

bool ReaderStation::Play(const CardReadout& readout, QString* error,
                         std::optional<LineFault> fault) {
    Card card;
    if (!Prepare(readout, &card, error))
        return false;
    // A fault given for this card takes the place of the one in the options.
    card.fault = fault.value_or(options_.cardFault);
    queue_.push_back(card);
    return true;
}

bool ReaderStation::InsertAndPull(const CardReadout& readout, QString* error) {
    if (type_ != kReaderSiStation) {
        *error = QStringLiteral("Only an SI station reports a card before it is read");
        return false;
    }
    Card card;
    if (!Prepare(readout, &card, error))
        return false;
    card.pull = true;
    queue_.push_back(card);
    return true;
}

// Leaves stored_ and siSettingsRead_ alone: a host can still fetch earlier MTR4 messages, and an
// SI host need not read the settings again.
void ReaderStation::Clear() {
    queue_.clear();
    current_.reset();
    out_.clear();
    input_.clear();
}

QList<int> ReaderStation::TakeDone() {
    return std::exchange(doneNumbers_, {});
}

void ReaderStation::HostGone() {
    out_.clear();
    input_.clear();
    // The next host has to read the settings itself before an SI card is inserted for it.
    siSettingsRead_ = false;
    // An unfinished card goes back to the front, so the next host gets it before the cards behind
    // it.
    if (current_ && !current_->pull)
        queue_.push_front(*current_);
    current_.reset();
    repeatsLeft_ = 0;
}

QByteArray ReaderStation::Step() {
    if (!out_.isEmpty()) {
        // At least one byte goes out per call, or a chunk size of 0 would stall the output for
        // good.
        const QByteArray chunk = out_.left(std::max(1, options_.chunkSize));
        out_.remove(0, chunk.size());
        // An Emit or MTR4 card is done once its last frame is out.
        if (out_.isEmpty() && current_ && type_ != kReaderSiStation && repeatsLeft_ == 0)
            FinishCard();
        return chunk;
    }
    if (waitSteps_ > 0) {
        --waitSteps_;
        return {};
    }
    // The count drops before the frame is queued, so it is 0 when the last frame drains and Step
    // finishes the card. With emitRepeats 3 that is three frames, with kRepeatSteps of quiet
    // between them.
    if (current_ && type_ == kReaderEmit250 && repeatsLeft_ > 0) {
        --repeatsLeft_;
        CardReply(current_->bytes);
        waitSteps_ = kRepeatSteps;
        return {};
    }
    if (!current_)
        StartNextCard();
    return {};
}

void ReaderStation::StartNextCard() {
    if (queue_.empty())
        return;
    // The card stays queued until the host has read the station's settings; HandleSiCommand sets
    // the flag.
    if (type_ == kReaderSiStation && !siSettingsRead_)
        return;
    current_ = queue_.front();
    queue_.pop_front();
    if (options_.junkBetweenCards)
        out_ += QByteArray("\x00\x13", 2);
    switch (type_) {
    case kReaderEmit250:
        if (current_->bytes == lastEmitFrame_ && waitSteps_ == 0) {
            // The same card placed again: the reader was quiet in between.
            waitSteps_ = kSameCardSteps;
            queue_.push_front(*current_);
            current_.reset();
            // Without this the card would match again after the wait and be put back forever.
            lastEmitFrame_.clear();
            return;
        }
        lastEmitFrame_ = current_->bytes;
        repeatsLeft_ = std::max(1, options_.emitRepeats);
        break;
    case kReaderMtr4:
        // Stored before CardReply and undamaged, so a host that got a faulty message can ask for a
        // good copy by its packet number.
        stored_.insert(PacketAt(current_->bytes, kMtrPacketAt), current_->bytes);
        CardReply(current_->bytes);
        break;
    default:
        InsertSiCard();
        break;
    }
}

void ReaderStation::InsertSiCard() {
    const int n = current_->readout.cardNumber;
    switch (current_->si->family) {
    case SiFamily::Card5: {
        // From 100000 on, the leading digit travels apart from the rest: 234567 gives series 2 and
        // low 34567 (0x8707), so the data after the station code is 00 02 87 07.
        const int series = n >= 100000 ? n / 100000 : 0;
        const int low = series ? n % 100000 : n;
        SiReply(kSiCard5Inserted, StationData({0, series, low >> 8 & 0xFF, low & 0xFF}));
        break;
    }
    case SiFamily::Card6:
        // The number goes as three bytes, highest first: 654321 is 09 FB F1.
        SiReply(kSiCard6Inserted, StationData({0, n >> 16 & 0xFF, n >> 8 & 0xFF, n & 0xFF}));
        break;
    case SiFamily::Card8:
        SiReply(kSiCard8Inserted, StationData({0x0F, n >> 16 & 0xFF, n >> 8 & 0xFF, n & 0xFF}));
        break;
    }
    // The removal follows the insertion at once. FinishCard is not called, so a pulled card does
    // not appear in TakeDone.
    if (current_->pull) {
        SiReply(kSiCardRemoved, StationData({0, 0, 0, 0}));
        current_.reset();
        waitSteps_ = kPauseSteps;
    }
}

void ReaderStation::FinishCard() {
    doneNumbers_.append(current_->readout.cardNumber);
    current_.reset();
    ++done_;
    waitSteps_ = kPauseSteps;
}

void ReaderStation::SendFrame(const QByteArray& frame) {
    out_ += options_.garbage;
    out_ += frame;
}

// Sends a reply that counts for the card's fault, numbered from 0. False means the card was taken
// out and current_ is empty, so the caller must not touch it or send further blocks.
bool ReaderStation::CardReply(const QByteArray& frame) {
    Card& card = *current_;
    const int reply = card.replies++;
    if (card.fault.kind == LineFault::Kind::None || reply != card.fault.reply) {
        SendFrame(frame);
        return true;
    }
    // Taking the fault out of the card makes it strike once; the copy queued again below carries
    // none.
    const LineFault fault = std::exchange(card.fault, LineFault());
    SendFrame(DamagedReply(frame, fault));
    if (fault.kind != LineFault::Kind::CutThenRemoved || type_ != kReaderSiStation)
        return true;
    // Taken out in the middle of the reply; the runner inserts it again.
    SiReply(kSiCardRemoved, StationData({0, 0, 0, 0}));
    // The copy must come before the reset, because card refers to the content of current_.
    Card again = card;
    again.replies = 0;
    queue_.push_front(again);
    current_.reset();
    waitSteps_ = kPauseSteps;
    return false;
}

void ReaderStation::HostWrote(QByteArrayView bytes, int baud) {
    if (type_ == kReaderMtr4) {
        input_ += bytes;
        HandleMtrCommands();
        return;
    }
    if (type_ != kReaderSiStation)
        return; // an Emit 250 takes no commands
    // An old station hears nothing but its own speed.
    if (baud != (options_.oldSiStation ? 4800 : 38400))
        return;
    input_ += bytes;
    HandleSiCommands();
}

void ReaderStation::HandleMtrCommands() {
    while (true) {
        const qsizetype slash = input_.indexOf('/');
        if (slash < 0) {
            input_.clear();
            return;
        }
        input_.remove(0, slash);
        // An incomplete command stays in input_ until the host writes the rest.
        if (input_.size() < kMtrCommandSize)
            return;
        const QByteArray name = input_.first(kMtrCommandSize);
        if (name == kMtrStatusCommand) {
            input_.remove(0, kMtrCommandSize);
            SendFrame(BuildMtrStatusMessage());
            continue;
        }
        if (name != kMtrGetMessageCommand && name != kMtrSpoolFromCommand) {
            // Dropping just the slash lets a command right behind it be found: "//ST" becomes
            // "/ST".
            input_.remove(0, 1);
            continue;
        }
        if (input_.size() < kMtrPacketCommandSize)
            return;
        const quint32 packet = PacketAt(input_, kMtrCommandSize);
        input_.remove(0, kMtrPacketCommandSize);
        // With packets 1 to 3 stored and 2 asked for, the get command sends 2 and the spool
        // command 2 and 3. These go through SendFrame, so they neither count as card replies nor
        // take a fault.
        for (auto it = stored_.cbegin(); it != stored_.cend(); ++it)
            if (it.key() == packet || (name == kMtrSpoolFromCommand && it.key() > packet))
                SendFrame(it.value());
    }
}

void ReaderStation::HandleSiCommands() {
    while (!input_.isEmpty()) {
        const quint8 first = static_cast<quint8>(input_.at(0));
        if (first == kSiAck) {
            input_.remove(0, 1);
            // The acknowledgement ends the reading: the card is reported as removed and counted as
            // done. Without a card the byte is just dropped.
            if (current_ && !current_->pull) {
                SiReply(kSiCardRemoved, StationData({0, 0, 0, 0}));
                FinishCard();
            }
            continue;
        }
        if (first != kSiStx) {
            input_.remove(0, 1);
            continue;
        }
        // Start byte, command and length come before the data and three bytes after it, so a
        // length of 1 needs 7 bytes. A shorter input waits for more.
        if (input_.size() < 3 || input_.size() < static_cast<quint8>(input_.at(2)) + 6)
            return;
        const int length = static_cast<quint8>(input_.at(2));
        const QByteArray frame = input_.left(length + 6);
        input_.remove(0, length + 6);
        // Building the frame anew and comparing the whole checks the CRC and the end byte
        // together; a mismatch is answered with NAK and the frame dropped.
        if (MakeSiFrame(static_cast<quint8>(frame.at(1)),
                        QByteArrayView(frame).sliced(3, length)) != frame) {
            out_ += static_cast<char>(kSiNak);
            continue;
        }
        HandleSiCommand(static_cast<quint8>(frame.at(1)), frame.mid(3, length));
    }
}

void ReaderStation::HandleSiCommand(quint8 command, const QByteArray& data) {
    switch (command) {
    case kSiSetDirect:
        SiReply(kSiSetDirect, StationData({kDirectMode}));
        return;
    case kSiReadSettings:
        siSettingsRead_ = true;
        SiReply(kSiReadSettings, StationData({0}) + Settings());
        return;
    default:
        break;
    }
    const bool card5 = current_ && current_->si->family == SiFamily::Card5;
    const bool card6 = current_ && current_->si->family == SiFamily::Card6;
    const bool card8 = current_ && current_->si->family == SiFamily::Card8;
    // -1 stands for a command without data, which the block reads below refuse.
    const int block = data.isEmpty() ? -1 : static_cast<quint8>(data.at(0));
    if (command == kSiReadCard5 && card5) {
        const QByteArray reply =
            MakeSiFrame(kSiReadCard5, StationData({}) + current_->si->blocks.value(0));
        // CardReply instead of SiReply, so that the reply is counted and the card's fault can
        // strike it.
        CardReply(QByteArray(1, static_cast<char>(kSiWake)) + reply);
        return;
    }
    if (command == kSiReadCard6 && card6 && block >= 0) {
        // Block 8 asks for blocks 0, 6 and 7 in one go. The loop stops when a fault has removed
        // the card, since the next block would be read from an empty current_.
        for (int b : block == 8 ? QList<int>{0, 6, 7} : QList<int>{block})
            if (!SiBlockReply(kSiReadCard6, b))
                return;
        return;
    }
    if (command == kSiReadCard8 && card8 && block >= 0) {
        if (block != 8) {
            SiBlockReply(kSiReadCard8, block);
            return;
        }
        // Block 8 is answered with several blocks just for these numbers; other cards of the
        // family fall through to the NAK.
        if (IsSiCard10Number(current_->readout.cardNumber)) {
            for (int b : {0, 4, 5, 6, 7})
                if (!SiBlockReply(kSiReadCard8, b))
                    return;
            return;
        }
    }
    // Reached without a card, with a card of another family or with an unknown command.
    out_ += static_cast<char>(kSiNak);
}

void ReaderStation::SiReply(quint8 command, const QByteArray& data) {
    SendFrame(QByteArray(1, static_cast<char>(kSiWake)) + MakeSiFrame(command, data));
}

bool ReaderStation::SiBlockReply(quint8 command, int block) {
    const QByteArray data = current_->si->blocks.value(block);
    // A block the card lacks gets a NAK, which does not count as a reply. The result is still true
    // because the card stays in place.
    if (data.size() != kSiBlockSize) {
        out_ += static_cast<char>(kSiNak);
        return true;
    }
    return CardReply(QByteArray(1, static_cast<char>(kSiWake)) +
                     MakeSiFrame(command, StationData({block}) + data));
}

} // namespace kavro::reader
