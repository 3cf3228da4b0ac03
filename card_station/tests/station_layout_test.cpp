// The station's window with the shipped settings, fonts and language texts:
// no caption, button or reader box is cut off, in English and in Japanese.
// With KAVRO_SCREENSHOT_DIR set, pictures are saved there
// (station-<language>.png).

#include "CommonSettings.h"
#include "ShippedLayout.h"
#include "TextResources.h"
#include "frmCardpairMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

QString RuntimeFolder() {
    return QFileInfo(QStringLiteral(KAVRO_EVENT_TOOL)).absolutePath();
}

class StationLayout : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
        // The station's readout journal of this test, not the user's.
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        qputenv("XDG_DATA_HOME", savedDataHome_);
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    }

    QTemporaryDir dir_;
    QByteArray savedConfigHome_;
    QByteArray savedDataHome_;
    QByteArray savedRuntime_;
};

TEST_P(StationLayout, EveryTextIsWhole) {
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFileInfo::exists(RuntimeFolder() + "/resource-" + language + ".txt"));
    ShippedInstallation installation(RuntimeFolder(), language);
    ASSERT_EQ(CurrentLanguage(), language);

    frmCardpairMain window;
    window.Init();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    ExpectNothingClipped(&window);
    SaveScreenshot(&window, "station-" + language + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, StationLayout, ::testing::Values("en", "ja"));

} // namespace
