#pragma once

// A temporary installation for the control tests: settings with a font and
// the English texts of the keys the tests look at.

#include "CommonTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kavro::testing {

class ControlsFixture : public kavro::test::CommonStateFixture {
protected:
    void SetUp() override {
        CommonStateFixture::SetUp();
        WriteCrLf(ExeFolder() + "/Kavro2.ini",
                  {"LANGUAGE=en", "FONT_NAME=IPAGothic", "FONT_SIZE=11,12,15,18,36"});
        WriteCrLf(ExeFolder() + "/resource-en.txt",
                  {"RES_CTL_STATE_DISCONNECTED\tOffline", "RES_CTL_STATE_CONNECTING\tConnecting",
                   "RES_CTL_STATE_CONNECTED\tOnline", "RES_CTL_STATE_FAILED\tFailed",
                   "RES_CTL_STATE_RETRYING\tRetrying", "RES_CTL_PRINT_TITLE\tStart list",
                   "RES_CTL_PRINT_RELAY_TEAMS\tRelay teams",
                   "RES_CTL_PRINT_SPRINT_RUNNERS\tSprint runners",
                   "RES_CTL_PRINT_EMPTY_LEG\t(no runner)", "RES_CTL_COLUMN_LEG\tLeg",
                   "RES_CTL_EXPORT_DONE\tWritten to %1.", "RES_CTL_NOT_CONNECTED\tNot connected.",
                   "RES_CTL_TEAM_NAMES_FAILED\tNot saved.", "RES_CTL_OPERATION_EVENT\tEvent:"});
    }
    // The language file of `language` as the build ships it (beside the built
    // tool) in the installation, in place of the fixture's few texts, so that
    // a key missing from it shows up as an empty text.
    void InstallShippedTexts(const QString& language) {
        const QString name = QStringLiteral("/resource-%1.txt").arg(language);
        const QString shipped = QFileInfo(QStringLiteral(KAVRO_EVENT_TOOL)).absolutePath() + name;
        QFile::remove(ExeFolder() + name);
        ASSERT_TRUE(QFile::copy(shipped, ExeFolder() + name)) << shipped.toStdString();
    }
};

// Runs `action` on the first modal window that opens (then the test's own
// code goes on when that window closes). Gives up after a few seconds so
// that a dialog that never opens cannot hang the test.
inline void WhenModalOpens(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && ++*tries < 200)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal)
            action(modal);
    });
    timer->start(10);
}

} // namespace kavro::testing
