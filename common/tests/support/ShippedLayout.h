#pragma once

// Window tests with the shipped settings, fonts and language texts: an
// installation of the build's run-time files in a folder of its own, and
// the checks that no caption is cut off.

#include <QString>
#include <QTemporaryDir>

#include <string>

class QWidget;

namespace kavro::test {

// The build's run-time files (settings, language files, XML texts) copied
// from `runtimeFolder` into a temporary installation whose settings file
// names `language`; the programs' folders point there while it lives.
class ShippedInstallation {
public:
    ShippedInstallation(const QString& runtimeFolder, const QString& language);
    ~ShippedInstallation();
    ShippedInstallation(const ShippedInstallation&) = delete;
    ShippedInstallation& operator=(const ShippedInstallation&) = delete;

private:
    QTemporaryDir root_;
};

// "objectName Class "text"" for failure messages.
std::string Describe(const QWidget* widget);

// Every visible label, button and combo box of the window shows its whole
// text, and lies inside its parent.
void ExpectNothingClipped(QWidget* window);

// With KAVRO_SCREENSHOT_DIR set, saves a picture of the widget there.
void SaveScreenshot(QWidget* widget, const QString& name);

} // namespace kavro::test
