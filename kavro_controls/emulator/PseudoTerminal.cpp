#include "PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace kavro::reader {

namespace {

int BaudOf(speed_t speed) {
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

int DataBitsOf(tcflag_t flags) {
    switch (flags & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

} // namespace

PseudoTerminal::~PseudoTerminal() {
    Close();
}

bool PseudoTerminal::Open(QString* error) {
    Close();
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("No pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        master_ = -1;
        return false;
    }
    // Raw until a host sets the line itself, so no byte is changed or echoed.
    termios settings{};
    tcgetattr(slave, &settings);
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
    // The emulator does not keep the device open: a host's open and close
    // show as the hang-up state of the master side.
    ::close(slave);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    path_ = QString::fromLocal8Bit(name);
    return true;
}

void PseudoTerminal::Close() {
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

bool PseudoTerminal::HostAttached() const {
    if (master_ < 0)
        return false;
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, 0) < 0)
        return false;
    return !(fd.revents & POLLHUP);
}

HostLine PseudoTerminal::Line() const {
    HostLine line;
    termios settings{};
    // On the master side these are the settings of the device the host holds.
    if (master_ < 0 || tcgetattr(master_, &settings) != 0)
        return line;
    line.baud = BaudOf(cfgetospeed(&settings));
    line.dataBits = DataBitsOf(settings.c_cflag);
    line.stopBits = (settings.c_cflag & CSTOPB) ? 2 : 1;
    line.raw = !(settings.c_lflag & (ICANON | ECHO));
    return line;
}

QByteArray PseudoTerminal::Read() {
    QByteArray bytes;
    if (master_ < 0)
        return bytes;
    char buffer[512];
    for (;;) {
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count <= 0)
            break;
        bytes.append(buffer, count);
    }
    return bytes;
}

bool PseudoTerminal::Write(QByteArrayView bytes) {
    qsizetype written = 0;
    int stalls = 0;
    while (written < bytes.size()) {
        if (!HostAttached())
            return false;
        const ssize_t count = ::write(master_, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += count;
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The host's input queue is full: give it a moment.
        if (++stalls > 2000)
            return false;
        usleep(1000);
    }
    return true;
}

} // namespace kavro::reader
