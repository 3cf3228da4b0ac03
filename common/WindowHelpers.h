#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

namespace kavro {

// Window layouts are written in twips (1440 to the inch). One rule converts
// them: pixels = round(twips * dpi / 1440), where dpi is the logical vertical
// dots per inch of the primary screen when the application has one, and 96
// otherwise (no application object yet, or no screen). The offscreen platform
// used by the tests reports 96, so layouts are the same there.
int TwipsToPixels(int twips);

// Rectangle from a layout in twips: each of the four values through TwipsToPixels.
QRect TwipsRect(int left, int top, int width, int height);

// Colour from a 0x00BBGGRR value (red in the lowest byte, blue in the third).
QColor ColorFromBgr(quint32 bgr);

// Fills the widget's background with a 0x00BBGGRR colour (also turns on
// background filling).
void SetBackColor(QWidget* widget, quint32 bgr);
// Draws the widget's text in a 0x00BBGGRR colour.
void SetForeColor(QWidget* widget, quint32 bgr);

// The system beep (QApplication::beep). Every call is also counted in a
// process-wide counter so that tests can check how many beeps an action gave.
void PlatformBeep();

// The program's window icon: the SVG ":/icons/<iconName>.svg" of the icon
// resource (resources/icons), set for every window of the application; the
// desktop file of the same name (<iconName>.desktop) names the program to the
// desktop. False when the icon cannot be loaded.
bool SetProgramIcon(const QString& iconName);

// Beeps since the start of the process or the last ResetBeepCount.
int BeepCount();
void ResetBeepCount();

} // namespace kavro
