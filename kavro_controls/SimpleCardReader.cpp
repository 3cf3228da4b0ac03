/*
 * Turns the target chosen in the port box into an open reader and passes on the cards it reads.
 * OpenPort sends a simulator target to simulator_ and any other to a new SerialReaderPort, and the
 * reader counts as open while either is. Readouts from both ways meet in Deliver; simulator lines
 * come there through PlayLine, which checks them first. The target lives in the port box alone:
 * SelectTarget writes it, Device reads it and portNumber_ follows it.
 */
#include "SimpleCardReader.h"

#include "PhysicalCardData.h"
#include "ReaderMessages.h"
#include "ReaderPorts.h"
#include "ReadoutLine.h"
#include "SerialReaderPort.h"
#include "SimulatedReadout.h"
#include "SimulatorPort.h"
#include "TextResources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextLayout>

#include <algorithm>

namespace kavro::controls {

namespace {

QString Text(const char* key) {
    return ResourceText(QString::fromLatin1(key));
}

// The device list is read again each time it opens, so a reader plugged in
// after the station started can be picked.
class PortComboBox : public QComboBox {
public:
    PortComboBox(std::function<void()> refresh, QWidget* parent)
        : QComboBox(parent), refresh_(std::move(refresh)) {}
    void showPopup() override {
        // The list must be filled before the base class builds the popup, or the popup would show
        // the old entries.
        refresh_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> refresh_;
};

// The status line: the text wrapped at word boundaries into the lines that
// its height holds, from its top; a text longer than that ends in "..." on
// the last line and is the tool tip whole. Never a line cut through.
class StatusLine : public QLabel {
public:
    explicit StatusLine(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Its height is what the reader leaves it; the text follows it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        setMinimumSize(0, 0);
    }
    void SetFullText(const QString& text) {
        full_ = text;
        Fit();
    }
    QString FullText() const { return full_; }

protected:
    // A new size changes both the wrap width and the number of lines. As the size policy is
    // Ignored, the text set here does not make the layout resize the label again.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Fit();
    }

private:
    void Fit() {
        const QFontMetrics metrics(font());
        const int width = std::max(1, contentsRect().width());
        // Only whole lines count: a height of 40 with a line spacing of 15 gives 40 / 15 = 2. A
        // label without height still gets one line.
        const int room = std::max(1, contentsRect().height() / metrics.lineSpacing());
        QTextLayout layout(full_, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        bool cut = false;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // True for the last line there is room for: with room 2, the first line is appended as
            // wrapped, and the second, reached with one line in the list, takes all that is left.
            if (lines.size() + 1 == room) {
                // The last line that fits takes the rest of the text.
                const QString rest = full_.mid(line.textStart()).simplified();
                lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
                // elidedText returns a text that fits unchanged, so any difference means that
                // something was left out and the tool tip is needed.
                cut = lines.last() != rest;
                break;
            }
            lines.append(full_.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        setText(lines.join(u'\n'));
        setToolTip(cut ? full_ : QString());
    }

    // The text as it was set. The label's own text holds only the wrapped and shortened form, so
    // Fit starts from this one at each resize.
    QString full_;
};

} // namespace

SimpleCardReader::SimpleCardReader(QWidget* parent) : ctlSimpleCardReader(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    type_ = new QComboBox(this);
    // The type is also the entry's data, by which SetReaderType finds it and from which ReaderType
    // reads it back, so the order of the entries does not matter.
    for (int type = 0; type <= 2; ++type)
        type_->addItem(ResourceText(QStringLiteral("RES_CTL_CARD_READER_TYPE_%1").arg(type)), type);
    port_ = new PortComboBox([this] { RefreshPorts(); }, this);
    port_->setEditable(true);
    // A path typed in stays in the edit field; Enter does not add it as an entry that has no
    // target.
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->setToolTip(Text("RES_CTL_CARD_READER_PORT"));
    port_->lineEdit()->setPlaceholderText(Text("RES_CTL_CARD_READER_NO_DEVICE"));
    openButton_ = new QPushButton(Text("RES_CTL_CARD_READER_OPEN"), this);
    // Must be a StatusLine: StatusText and ShowStatus cast status_ to it without a check.
    status_ = new StatusLine(this);
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(type_, 0, 0);
    layout->addWidget(port_, 0, 1);
    layout->addWidget(openButton_, 0, 2);
    layout->addWidget(status_, 1, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    // The status row takes the height left over, from which StatusLine works out how many lines it
    // can show.
    layout->setRowStretch(1, 1);
    ShowStatus(Text("RES_CTL_CARD_READER_CLOSED"));
    simulator_ = new SimulatorPort(
        [this](const QString& line, QString* reason) { return PlayLine(line, reason); }, this);
    RefreshPorts();
    // Port 1 is the choice when no earlier one is stored; a stored one replaces both the selection
    // and the number below.
    SetPortNumber(1);
    // The reader of the last run.
    if (const std::optional<ReaderChoice> last = LastReaderChoice()) {
        SetReaderType(last->type);
        SelectTarget(last->target);
        portNumber_ = ReaderPortMap::NumberOf(last->target);
    }
    connect(openButton_, &QPushButton::clicked, this, [this] { TogglePort(); });
    // Connected after the selections above, which set portNumber_ themselves. From here on typing
    // in the box also updates the number.
    connect(port_, &QComboBox::currentTextChanged, this,
            [this] { portNumber_ = ReaderPortMap::NumberOf(Device()); });
}

SimpleCardReader::~SimpleCardReader() = default;

int SimpleCardReader::ReaderType() const {
    return type_->currentData().toInt();
}

bool SimpleCardReader::IsOpen() const {
    // serial_ is set only once its device has opened and is cleared on closing or failure, so a
    // non-null pointer means open.
    return simulator_->IsOpen() || serial_ != nullptr;
}

void SimpleCardReader::SetReaderType(int type) {
    int index = type_->findData(type);
    if (index < 0) {
        // A type the simulator has no entry for (a reader model of another
        // station); it is offered from then on, so the setting stays visible.
        type_->addItem(ResourceText(QStringLiteral("RES_CTL_CARD_READER_TYPE_OTHER")).arg(type),
                       type);
        index = type_->count() - 1;
    }
    type_->setCurrentIndex(index);
}

void SimpleCardReader::SetPortNumber(int port) {
    SelectTarget(ReaderPortMap::TargetOf(port));
    // Set last, because the selection has by then stored the number looked up for the target
    // through the text change; the number asked for wins.
    portNumber_ = port;
}

void SimpleCardReader::SetDevice(const QString& target) {
    SelectTarget(target);
}

// Typing can leave the current index on the entry picked before, so that entry's target counts
// only while the text still equals its label. With the first entry current and "/dev/pts/3" typed
// over it, the result is "/dev/pts/3".
QString SimpleCardReader::Device() const {
    const QString text = port_->currentText().trimmed();
    const int index = port_->currentIndex();
    if (index >= 0 && port_->itemText(index) == text)
        return port_->itemData(index).toString();
    return text; // a device path typed in
}

void SimpleCardReader::SelectTarget(const QString& target) {
    int index = port_->findData(target);
    if (index < 0) {
        port_->addItem(TargetLabel(target), target);
        index = port_->count() - 1;
    }
    port_->setCurrentIndex(index);
    // Device returns the entry's target only if the edit text equals its label, so the two are
    // made equal here.
    port_->setEditText(port_->itemText(index));
}

// Keeps the choice across the refill: the target is read before clear() empties the box and is
// selected again afterwards. SelectTarget adds it back if the new list lacks it, as with a typed
// path or a device just unplugged. Signals are blocked so that the passing text changes do not
// alter portNumber_.
void SimpleCardReader::RefreshPorts() {
    const QString current = Device();
    const QSignalBlocker block(port_);
    port_->clear();
    for (const ReaderPortEntry& entry : AvailableReaderPorts())
        port_->addItem(entry.label, entry.target);
    if (!current.isEmpty())
        SelectTarget(current);
}

QString SimpleCardReader::StatusText() const {
    return static_cast<const StatusLine*>(status_)->FullText();
}

void SimpleCardReader::ShowStatus(const QString& text) {
    static_cast<StatusLine*>(status_)->SetFullText(text);
}

void SimpleCardReader::TogglePort() {
    if (IsOpen())
        ClosePort();
    else
        OpenPort();
}

void SimpleCardReader::SetOpenLook(bool open) {
    // Locked while open, because ReaderType() is read again for each simulator line and each fault
    // message.
    type_->setEnabled(!open);
    port_->setEnabled(!open);
    openButton_->setText(Text(open ? "RES_CTL_CARD_READER_CLOSE" : "RES_CTL_CARD_READER_OPEN"));
}

bool SimpleCardReader::OpenPort() {
    if (IsOpen())
        return true;
    const QString target = Device();
    if (target.isEmpty()) {
        ShowStatus(Text("RES_CTL_CARD_READER_NO_DEVICE"));
        return false;
    }
    // Both ways show their own reason when they fail, so nothing is added to the status here.
    const bool opened =
        SimulatorPortOf(target) ? OpenSimulator(*SimulatorPortOf(target)) : OpenSerial(target);
    if (!opened)
        return false;
    // The port is open by now, so the result no longer depends on these two steps; a number of 0
    // leaves portNumber_ as it was.
    QString error;
    if (const int number = ReaderPortMap::AssignNumber(target, &error))
        portNumber_ = number;
    // The next start offers this reader.
    RememberReaderChoice({ReaderType(), target}, &error);
    SetOpenLook(true);
    emit PortOpened();
    return true;
}

bool SimpleCardReader::OpenSimulator(int simulatorPort) {
    bool busy = false;
    QString error;
    if (!simulator_->Open(simulatorPort, &busy, &error)) {
        // The simulator port fills in error only when it is not busy, so the busy case needs its
        // own text.
        ShowStatus(busy ? Text("RES_CTL_CARD_READER_BUSY").arg(simulatorPort) : error);
        return false;
    }
    ShowStatus(Text("RES_CTL_CARD_READER_OPENED").arg(simulator_->SocketName()));
    return true;
}

bool SimpleCardReader::OpenSerial(const QString& device) {
    // A type without a protocol cannot drive a serial device, though it can be used with a
    // simulator port.
    if (!reader::IsReaderType(ReaderType())) {
        ShowStatus(Text("RES_CTL_CARD_READER_NO_PROTOCOL").arg(ReaderType()));
        return false;
    }
    auto* serial = new SerialReaderPort(ReaderType(), this);
    ReaderPortFault fault;
    if (!serial->Open(device, &fault)) {
        delete serial;
        ShowStatus(LocalText(PortFaultMessage(fault, ReaderType())));
        return false;
    }
    serial_ = serial;
    openDevice_ = device;
    connect(serial, &SerialReaderPort::Ready, this, [this](const QString& description) {
        ShowStatus(Text("RES_CTL_CARD_READER_READY").arg(openDevice_, description));
    });
    connect(serial, &SerialReaderPort::CardInserted, this, [this](int number) {
        ShowStatus(Text("RES_CTL_CARD_READER_READING").arg(number));
        emit ReadingCard(number);
    });
    connect(serial, &SerialReaderPort::CardRead, this,
            [this](const reader::CardReadout& readout) { Deliver(readout); });
    connect(serial, &SerialReaderPort::ReadFailed, this,
            [this](int number, reader::ReadFault why, const QString& detail) {
                ShowStatus(LocalText(ReadFaultMessage(number, why, detail)));
                emit ReadingFailed(number);
            });
    connect(serial, &SerialReaderPort::Retrying, this, [this](int number, const QString& detail) {
        ShowStatus(LocalText(RetryMessage(number, detail)));
    });
    connect(serial, &SerialReaderPort::Failed, this,
            [this](const ReaderPortFault& failure) { SerialFailed(failure); });
    ShowStatus(Text("RES_CTL_CARD_READER_CONNECTING").arg(device));
    return true;
}

void SimpleCardReader::SerialFailed(const ReaderPortFault& fault) {
    // This runs inside a signal of serial_, so the object may only be deleted after control has
    // returned to the event loop.
    serial_->deleteLater();
    serial_ = nullptr;
    SetOpenLook(false);
    ShowStatus(LocalText(PortFaultMessage(fault, ReaderType())));
    emit PortClosed();
}

void SimpleCardReader::ClosePort() {
    // Closing twice must not emit PortClosed twice.
    if (!IsOpen())
        return;
    simulator_->Close();
    if (serial_) {
        serial_->Close();
        // A slot on CardRead may close the port while serial_ is still emitting, hence the delayed
        // deletion.
        serial_->deleteLater();
        serial_ = nullptr;
    }
    SetOpenLook(false);
    ShowStatus(Text("RES_CTL_CARD_READER_CLOSED"));
    emit PortClosed();
}

void SimpleCardReader::Deliver(const reader::CardReadout& readout) {
    // The day of delivery becomes the card's day, from whose midnight its clock times are counted.
    emit CardRead(MakePhysicalCard(readout, QDate::currentDate()));
    ShowStatus(Text("RES_CTL_CARD_READER_READ").arg(readout.cardNumber));
}

bool SimpleCardReader::PlayLine(const QString& line, QString* reason) {
    QString error;
    if (!IsOpen()) {
        error = Text("RES_CTL_CARD_READER_CLOSED");
    } else if (const auto readout = reader::ParseReadoutLine(line, &error)) {
        const int type = ReaderType();
        // A type without a protocol takes every card kind. Otherwise the kind must match: under a
        // type that reads kind 1, the line "0 5001 10:00:00 10:42:13" parses but is refused.
        if (!reader::IsReaderType(type) || readout->kind == reader::CardKindFor(type)) {
            emit ReadingCard(readout->cardNumber);
            Deliver(*readout);
            return true;
        }
        error = Text("RES_CTL_CARD_READER_WRONG_KIND")
                    .arg(readout->cardNumber)
                    .arg(readout->kind)
                    .arg(type)
                    .arg(reader::CardKindFor(type));
    }
    ShowStatus(error);
    if (reason)
        *reason = error;
    return false;
}

// A refused line does not stop the rest: of five lines with two refused, the result is 3. The
// result is also 0 when the file cannot be read.
int SimpleCardReader::PlayFile(const QString& path) {
    QString error;
    const auto lines = ReadSimulatedReadoutFile(path, &error);
    if (!lines)
        return 0;
    int played = 0;
    for (const SimulatedReadoutLine& line : *lines)
        played += PlayLine(line.text) ? 1 : 0;
    return played;
}

} // namespace kavro::controls
