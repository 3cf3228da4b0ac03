/*
 * Plays a card reader on a pseudo-terminal, driven by a timer that calls Step. Cards are turned
 * into bytes when they are queued, then move one at a time from queue_ to current_, and what they
 * send collects in out_, which Step writes in small chunks. Emit and MTR4 cards finish by
 * themselves once their bytes are out. An SI card is only announced; the host then reads it by
 * commands and ends it with an ACK. Start must succeed before anything is sent, though cards may
 * be queued earlier.
 */
#include "StationEmulator.h"

#include "MtrProtocol.h"
#include "SiFrames.h"

namespace kavro::reader {

namespace {

// The step counts below are multiples of this: 40 steps are about 200 ms, 500 about 2.5 s.
constexpr int kStepMs = 5;
constexpr int kPauseSteps = 40;     // between cards
constexpr int kRepeatSteps = 20;    // between repeats of an Emit frame
constexpr int kSameCardSteps = 500; // before the same Emit card is placed again
constexpr int kStationCode = 0x0021;
constexpr quint8 kDirectMode = 0x4D;

// Puts the two station code bytes in front of the values, as the SI replies here need: {5} becomes
// 00 21 05 in hex. Only the low byte of each value is kept.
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

} // namespace

StationEmulator::StationEmulator(int readerType, QObject* parent)
    : StationEmulator(readerType, Options(), parent) {}

StationEmulator::StationEmulator(int readerType, Options options, QObject* parent)
    : QObject(parent), type_(readerType), options_(options) {
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
}

StationEmulator::~StationEmulator() = default;

// The timer starts only once the terminal is open, so a failed Start leaves it as it was.
bool StationEmulator::Start(QString* error) {
    if (!IsReaderType(type_)) {
        *error = QStringLiteral("Reader type %1 is not 0, 1 or 2").arg(type_);
        return false;
    }
    if (!pty_.Open(error))
        return false;
    timer_.start();
    return true;
}

// Queued cards and the current one are dropped without a CardDone.
void StationEmulator::Unplug() {
    timer_.stop();
    pty_.Close();
    queue_.clear();
    current_.reset();
    out_.clear();
}

// Builds the card's bytes up front, so that Play can report a card that does not fit to its caller
// instead of failing later in a timer step. For an MTR4 each attempt uses up a packet number, a
// refused one too.
bool StationEmulator::Prepare(const CardReadout& readout, Card* card, QString* error) {
    card->readout = readout;
    if (type_ == kReaderSiStation) {
        card->si = BuildSiCard(readout, error);
        return card->si.has_value();
    }
    const auto bytes = type_ == kReaderEmit250 ? BuildEmitFrame(readout, error)
                                               : BuildMtrCardMessage(readout, ++packet_, error);
    if (!bytes)
        return false;
    card->bytes = *bytes;
    return true;
}

bool StationEmulator::Play(const CardReadout& readout, QString* error) {
    Card card;
    if (!Prepare(readout, &card, error))
        return false;
    queue_.push_back(card);
    return true;
}

// Queues a card that is announced and taken away at once. It never becomes readable, and no
// CardDone follows.
bool StationEmulator::InsertAndPull(const CardReadout& readout, QString* error) {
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

// Does at most one thing per tick after reading the host: send a chunk, count down a pause, repeat
// a frame or start a card. The order of the checks matters, as each one returns.
void StationEmulator::Step() {
    const bool attached = pty_.HostAttached();
    if (attached)
        line_ = pty_.Line();
    // Read first: a host may write its last bytes and let go at once.
    if (line_.raw) {
        // After a hang-up line_ still holds the settings of the last attached tick, so the final
        // bytes get read and handled here before they are reset below.
        const QByteArray bytes = pty_.Read();
        if (!bytes.isEmpty())
            HandleHost(bytes);
    }
    if (!attached) {
        // Nobody listens: what was on its way is lost, as on a real line, and
        // the card in progress is offered again to the next host.
        out_.clear();
        input_.clear();
        // The next host has to read the settings itself before StartNextCard offers it an SI card.
        siSettingsRead_ = false;
        if (current_ && !current_->pull)
            queue_.push_front(*current_);
        current_.reset();
        repeatsLeft_ = 0;
        line_ = HostLine();
        return;
    }
    if (!line_.raw)
        return; // the host is still setting the line up
    // One chunk per tick paces the output: with a chunkSize of 16, a 217-byte Emit frame takes 14
    // ticks. A chunk leaves out_ whether or not the write succeeds; a lost host is noticed at the
    // next tick.
    if (!out_.isEmpty()) {
        const QByteArray chunk = out_.left(options_.chunkSize);
        out_.remove(0, chunk.size());
        pty_.Write(chunk);
        // An Emit or MTR4 card is done once its last frame is out.
        if (out_.isEmpty() && current_ && type_ != kReaderSiStation && repeatsLeft_ == 0)
            FinishCard();
        return;
    }
    // Reached only with out_ empty, so a pause counts from the end of the output. Host commands
    // are still handled during it, and their replies go out first.
    if (waitSteps_ > 0) {
        --waitSteps_;
        return;
    }
    // The count drops before the frame is queued, so it is 0 when the last frame has drained and
    // the card is finished then. With 2 repeats the frames go out at counts 1 and 0.
    if (current_ && type_ == kReaderEmit250 && repeatsLeft_ > 0) {
        --repeatsLeft_;
        out_ += current_->bytes;
        waitSteps_ = kRepeatSteps;
        return;
    }
    if (!current_)
        StartNextCard();
}

void StationEmulator::StartNextCard() {
    if (queue_.empty())
        return;
    // An SI card stays in the queue until the host has asked for the station's settings.
    if (type_ == kReaderSiStation && !siSettingsRead_)
        return;
    current_ = queue_.front();
    queue_.pop_front();
    // The length is given because the first byte is zero and would end a plain C string.
    if (options_.junkBetweenCards)
        out_ += QByteArray("\x00\x13", 2);
    switch (type_) {
    case kReaderEmit250:
        // Two equal Emit frames in a row would look like repeats of one card. The card goes back
        // to the front, and clearing lastEmitFrame_ lets it pass after the pause.
        if (current_->bytes == lastEmitFrame_ && waitSteps_ == 0) {
            // The same card placed again: the reader was quiet in between.
            waitSteps_ = kSameCardSteps;
            queue_.push_front(*current_);
            current_.reset();
            lastEmitFrame_.clear();
            return;
        }
        lastEmitFrame_ = current_->bytes;
        // At least one frame is sent even if the option is 0. The frames themselves are queued by
        // Step; a count above 0 also keeps junk bytes from finishing the card early.
        repeatsLeft_ = std::max(1, options_.emitRepeats);
        break;
    case kReaderMtr4:
        out_ += current_->bytes;
        break;
    default: {
        const CardReadout& readout = current_->readout;
        const int n = readout.cardNumber;
        switch (current_->si->family) {
        case SiFamily::Card5: {
            // The same split as in Card5Memory, so the announced number matches the memory read
            // later: 312345 is sent as 03 30 39 in hex.
            const int series = n >= 100000 ? n / 100000 : 0;
            const int low = series ? n % 100000 : n;
            SiReply(kSiCard5Inserted, StationData({0, series, low >> 8 & 0xFF, low & 0xFF}));
            break;
        }
        case SiFamily::Card6:
            SiReply(kSiCard6Inserted, StationData({0, n >> 16 & 0xFF, n >> 8 & 0xFF, n & 0xFF}));
            break;
        case SiFamily::Card8:
            SiReply(kSiCard8Inserted, StationData({0x0F, n >> 16 & 0xFF, n >> 8 & 0xFF, n & 0xFF}));
            break;
        }
        // Both reports go out together. With current_ cleared, a host that still tries to read the
        // card gets a NAK.
        if (current_->pull) {
            SiReply(kSiCardRemoved, StationData({0, 0, 0, 0}));
            current_.reset();
            waitSteps_ = kPauseSteps;
        }
        break;
    }
    }
}

// Takes the number before current_ is cleared, and emits last, so a directly connected slot that
// calls Play finds the state settled.
void StationEmulator::FinishCard() {
    const int number = current_->readout.cardNumber;
    current_.reset();
    ++done_;
    waitSteps_ = kPauseSteps;
    emit CardDone(number);
}

void StationEmulator::HandleHost(const QByteArray& bytes) {
    if (type_ == kReaderMtr4) {
        input_ += bytes;
        while (input_.contains(kMtrStatusCommand)) {
            input_.remove(0, input_.indexOf(kMtrStatusCommand) + 3);
            out_ += BuildMtrStatusMessage();
        }
        // The command is 3 bytes long, so the last 2 may be the start of one that the next read
        // completes.
        input_ = input_.right(2);
        return;
    }
    if (type_ != kReaderSiStation)
        return; // an Emit 250 takes no commands
    // An old station hears nothing but its own speed.
    const int baud = options_.oldSiStation ? 4800 : 38400;
    // Bytes sent at another speed are dropped, not kept for later.
    if (line_.baud != baud)
        return;
    input_ += bytes;
    while (!input_.isEmpty()) {
        const quint8 first = static_cast<quint8>(input_.at(0));
        // An ACK outside a frame ends the current card: the removal is reported and the card
        // counts as done. Without a card it is ignored.
        if (first == kSiAck) {
            input_.remove(0, 1);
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
        // A frame is its data plus 6 bytes, 3 on either side, so a length byte of 1 means 7 bytes.
        // An incomplete frame stays in input_ until more arrives.
        if (input_.size() < 3 || input_.size() < static_cast<quint8>(input_.at(2)) + 6)
            return;
        const int length = static_cast<quint8>(input_.at(2));
        const QByteArray frame = input_.left(length + 6);
        input_.remove(0, length + 6);
        // Building the frame anew from its command and data checks the checksum and the end byte
        // in one comparison. A bad frame is removed whole and answered with a NAK.
        if (MakeSiFrame(static_cast<quint8>(frame.at(1)),
                        QByteArrayView(frame).sliced(3, length)) != frame) {
            out_ += static_cast<char>(kSiNak);
            continue;
        }
        HandleSiCommand(static_cast<quint8>(frame.at(1)), frame.mid(3, length));
    }
}

void StationEmulator::HandleSiCommand(quint8 command, const QByteArray& data) {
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
    // A read command is answered only if it fits the family of the current card. With no card all
    // three are false and the command ends in the NAK below.
    const bool card5 = current_ && current_->si->family == SiFamily::Card5;
    const bool card6 = current_ && current_->si->family == SiFamily::Card6;
    const bool card8 = current_ && current_->si->family == SiFamily::Card8;
    const int block = data.isEmpty() ? -1 : static_cast<quint8>(data.at(0));
    if (command == kSiReadCard5 && card5) {
        SiReply(kSiReadCard5, StationData({}) + current_->si->blocks.value(0));
        return;
    }
    if (command == kSiReadCard6 && card6 && block >= 0) {
        // Block 8 asks for a short read: block 0 and the two blocks where Card6Blocks puts the
        // first 64 punches.
        for (int b : block == 8 ? QList<int>{0, 6, 7} : QList<int>{block})
            SiBlockReply(kSiReadCard6, b);
        return;
    }
    if (command == kSiReadCard8 && card8 && block >= 0) {
        if (block != 8) {
            SiBlockReply(kSiReadCard8, block);
            return;
        }
        // Only these cards answer block 8 in this family: block 0, then blocks 4 to 7, since their
        // punches start at byte 512. The others fall through to the NAK.
        if (IsSiCard10Number(current_->readout.cardNumber)) {
            for (int b : {0, 4, 5, 6, 7})
                SiBlockReply(kSiReadCard8, b);
            return;
        }
    }
    out_ += static_cast<char>(kSiNak);
}

void StationEmulator::SiReply(quint8 command, const QByteArray& data) {
    out_ += static_cast<char>(kSiWake);
    out_ += MakeSiFrame(command, data);
}

void StationEmulator::SiBlockReply(quint8 command, int block) {
    const QByteArray data = current_->si->blocks.value(block);
    // Only a full block is sent, with its number in front of the data; anything else becomes a
    // NAK.
    if (data.size() != kSiBlockSize) {
        out_ += static_cast<char>(kSiNak);
        return;
    }
    SiReply(command, StationData({block}) + data);
}

} // namespace kavro::reader
