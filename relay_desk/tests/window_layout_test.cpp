// The windows of the desk with the shipped settings, fonts and language
// texts: no caption is cut off and no two controls overlap, in English and
// in Japanese. With KAVRO_SCREENSHOT_DIR set, pictures of the windows are
// saved there (desk-<language>.png, use-list-<language>.png).

#include "CommonSettings.h"
#include "DeskWindowSupport.h"
#include "FontHelpers.h"
#include "PathHelpers.h"
#include "ShippedLayout.h"
#include "TextResources.h"
#include "frmEntryUseList.h"
#include "frmMissingOrders.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// The folder the build puts the programs and their run-time files in.
QString RuntimeFolder() {
    // KAVRO_EVENT_TOOL has to expand to a string literal, since QStringLiteral accepts nothing
    // else.
    return QFileInfo(QStringLiteral(KAVRO_EVENT_TOOL)).absolutePath();
}

// No two visible controls of the input area overlap; the network label on
// the window overlaps none of them.
void ExpectNoOverlaps(const frmICRelayOrder& window) {
    // The window must be on screen before this runs: isVisible() is false for every control of a
    // hidden window, and the loops would then compare nothing.
    QList<QWidget*> controls;
    for (QObject* child : window.picMain->children()) {
        // children() may also return objects that are no widgets, such as a layout; the cast turns
        // those into null and they are skipped.
        auto* widget = qobject_cast<QWidget*>(child);
        // The empty slot that keeps the place of the network label is left out.
        if (widget != nullptr && widget->isVisible() &&
            widget->objectName() != QStringLiteral("networkSlot"))
            controls.append(widget);
    }
    // Each pair is compared once because j starts after i; four controls give six comparisons.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // The controls are all direct children of picMain, so their geometries share one
        // coordinate system. Rectangles that merely touch do not intersect: one covering x 0 to 9
        // and one starting at x 10 pass.
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << Describe(controls[i]) << " overlaps " << Describe(controls[j]);
        // The label's position is read as window coordinates and converted to those of picMain,
        // which the controls' geometries use. This holds while the label is a direct child of the
        // window.
        const QRect network(window.picMain->mapFrom(&window, window.lblNetwork->pos()),
                            window.lblNetwork->size());
        EXPECT_FALSE(network.intersects(controls[i]->geometry()))
            << "the network label overlaps " << Describe(controls[i]);
    }
}

void ExpectMenusFit(QMenuBar* menuBar) {
    for (QAction* action : menuBar->actions()) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_TRUE(menuBar->rect().contains(menuBar->actionGeometry(action)));
        const QFontMetrics metrics(menuBar->font());
        // The '&' marks the access key and is not drawn, so it must not count towards the width
        // needed.
        EXPECT_GE(menuBar->actionGeometry(action).width(),
                  metrics.horizontalAdvance(QString(action->text()).remove(u'&')));
    }
}

// The parameter is the language code, which also forms the names of the text file and the
// pictures.
class ShippedLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLayout, EveryTextIsWholeAndNothingOverlaps) {
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFileInfo::exists(RuntimeFolder() + "/resource-" + language + ".txt"));
    ShippedInstallation installation(RuntimeFolder(), language);
    ASSERT_EQ(CurrentLanguage(), language);
    ASSERT_FALSE(ResourceText("RES_LABEL_RELAY_CODE_HELP").isEmpty());

    FakeClientLibrary library;
    RecordingControlLibrary controls;
    frmICRelayOrder window;
    window.show();
    QApplication::processEvents();
    window.Init();
    auto& client = static_cast<FakeClientSystem&>(*window.mClientSystem);
    window.mEntryData->SetShowDataErrorWindow(false);
    client.AddTeam(123,
                   language == "ja" ? QStringLiteral("東京大学オリエンテーリングクラブA")
                                    : QStringLiteral("Northern Lights Orienteers A"),
                   4);
    client.AddRunner(1001, language == "ja" ? QStringLiteral("佐藤 花子") : "Hanako Sato");
    QStringList lines{EntryListHeadings()};
    for (int number = 1; number <= 12000; ++number)
        lines.append(EntryListLine({number,
                                    language == "ja"
                                        ? QStringLiteral("長谷川 由紀子%1").arg(number % 10)
                                        : QStringLiteral("Bartholomew Longname%1").arg(number % 10),
                                    "Club", 1 + number % 6, 1, 0, "", ""}));
    client.EntryLines() = lines;
    emit client.eventSystem.FinishInitData();
    emit client.eventSystem.FinishRefreshEvent();
    emit client.Connected();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The long entry list is loaded a slice at a time; the inputs open then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.InputsEnabled(); }));
    const int width = window.width();

    // Every row filled, every control shown.
    window.txtData[0]->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "1234");
    for (const char* leg : {"0001", "0002", "0003", "0004"})
        QTest::keyClicks(QApplication::focusWidget(), leg);
    window.txtData[5]->setFocus();
    QTest::keyClicks(window.txtData[5], "1001");
    QTest::keyClicks(window.txtData[6], "0011");
    QTest::keyClicks(window.txtData[7], "0012");
    QApplication::processEvents();

    EXPECT_EQ(window.txtData[0]->font().family(), "IPAGothic");
    EXPECT_EQ(window.txtData[0]->font().pointSize(), 18);
    EXPECT_EQ(window.lblRelayEntry->font().pointSize(), 9);
    EXPECT_EQ(window.lblNoUseCount->text(), "12000");
    ASSERT_EQ(window.lblData[4]->text(),
              language == "ja" ? QStringLiteral("長谷川由紀子4 5") : "BartholomewLongname4 5");
    ExpectNothingClipped(&window);
    ExpectNoOverlaps(window);
    ExpectMenusFit(window.menuBar);
    // Names and team names on one line each: long ones never widen the window.
    for (QLabel* label : window.lblData) {
        SCOPED_TRACE(Describe(label));
        EXPECT_FALSE(label->wordWrap());
        EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());
    }
    EXPECT_EQ(window.width(), width);
    SaveScreenshot(&window, "desk-" + language + ".png");

    // A failed connection, and the hint of a desk that is not connected.
    emit client.ConnectFailed();
    QApplication::processEvents();
    EXPECT_FALSE(window.DeskMessage().isEmpty());
    ExpectNothingClipped(&window);
    SaveScreenshot(&window, "desk-failed-" + language + ".png");
    emit client.Connected();

    for (QMenu* menu : {window.mnuNetwork, window.mnuFile, window.mnuEdit}) {
        menu->popup(window.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        const QFontMetrics metrics(menu->font());
        for (QAction* action : menu->actions()) {
            SCOPED_TRACE(action->text().toStdString());
            // English menus mark the access key in the word itself; Japanese
            // ones add it in brackets, as Japanese programs show it.
            if (language == "en") {
                EXPECT_FALSE(action->text().contains("(&"));
            }
            EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(action)));
            EXPECT_GE(menu->actionGeometry(action).width(),
                      metrics.horizontalAdvance(QString(action->text()).remove(u'&')));
        }
        SaveScreenshot(menu, "menu-" + menu->objectName() + "-" + language + ".png");
        menu->hide();
    }

    window.cmdShow_Click(0);
    auto* list = window.findChild<frmEntryUseList*>();
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    ExpectNothingClipped(list);
    SaveScreenshot(list, "use-list-" + language + ".png");

    window.mnuFileMissingOrders->trigger();
    auto* missing = window.findChild<frmMissingOrders*>();
    ASSERT_NE(missing, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(missing->grdTeams->model()->rowCount(), 1);
    EXPECT_EQ(missing->grdRunners->model()->rowCount(), 1);
    ExpectNothingClipped(missing);
    SaveScreenshot(missing, "missing-orders-" + language + ".png");
    window.cmdShow_Click(2); // no entry used twice: an empty list
    QApplication::processEvents();
    for (frmEntryUseList* other : window.findChildren<frmEntryUseList*>())
        if (other != list)
            SaveScreenshot(other, "use-list-empty-" + language + ".png");

    emit client.Disconnected();
    QApplication::processEvents();
    ExpectNothingClipped(&window);
    SaveScreenshot(&window, "desk-disconnected-" + language + ".png");
}

// The cases run as Languages/ShippedLayout with the endings /0 for English and /1 for Japanese.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLayout, ::testing::Values("en", "ja"));

} // namespace
