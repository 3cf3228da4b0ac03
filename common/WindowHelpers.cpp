/*
 * Converts layout units and colours for widgets and wraps the application-wide beep and icon. The
 * conversions keep no state; the beep counter is the one variable shared between calls.
 */
#include "WindowHelpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace kavro {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;

int g_beepCount = 0;

double LogicalDpi() {
    if (QGuiApplication::instance() == nullptr)
        return kFallbackDpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return kFallbackDpi;
    const double dpi = screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : kFallbackDpi;
}

} // namespace

int TwipsToPixels(int twips) {
    // At 96 dpi 15 twips make one pixel. Halves round away from zero, and 8 twips (0.53) give 1
    // while 7 (0.47) give 0.
    return static_cast<int>(std::lround(twips * LogicalDpi() / kTwipsPerInch));
}

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

QColor ColorFromBgr(quint32 bgr) {
    // 0x0080FF gives red 255, green 128, blue 0; the top byte is ignored.
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

void SetBackColor(QWidget* widget, quint32 bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ColorFromBgr(bgr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetForeColor(QWidget* widget, quint32 bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ColorFromBgr(bgr));
    widget->setPalette(palette);
}

void PlatformBeep() {
    ++g_beepCount;
    // Counted before this test, so calls without a widget application still show in BeepCount.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QApplication::beep();
}

int BeepCount() {
    return g_beepCount;
}

void ResetBeepCount() {
    g_beepCount = 0;
}

bool SetProgramIcon(const QString& iconName) {
    const QIcon icon(QStringLiteral(":/icons/%1.svg").arg(iconName));
    // An icon made from a file name is not null even if the file is missing, so a trial pixmap
    // shows whether it can be drawn.
    if (icon.isNull() || icon.pixmap(32, 32).isNull())
        return false;
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(iconName);
    return true;
}

} // namespace kavro
