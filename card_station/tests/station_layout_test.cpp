// The station's window and its result list window with the shipped
// settings, fonts and language texts: no caption, button or reader box is
// cut off, in English and in Japanese, and the count of pending readouts
// lies clear of every other control on either page. With KAVRO_SCREENSHOT_DIR
// set, pictures are saved there (station-<language>.png with the Foot-O page,
// station-score-<language>.png, results-<language>.png).

#include "CommonSettings.h"
#include "Controls.h"
#include "FakeScoreResult.h"
#include "ReadoutJournal.h"
#include "ResultListWindow.h"
#include "ShippedLayout.h"
#include "SimpleCardReader.h"
#include "StationEmulator.h"
#include "StationTestSupport.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "frmCardpairMain.h"
#include "frmSelectEvent.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

ResultList SampleScoreList() {
    ResultList list;
    list.kind = ResultList::Kind::Score;
    list.eventName = QStringLiteral("Score-O");
    list.prepared = QDateTime::currentDateTime();
    ResultListPart part;
    const ResultStatus statuses[] = {ResultStatus::OK,           ResultStatus::OK,
                                     ResultStatus::MissingPunch, ResultStatus::DidNotFinish,
                                     ResultStatus::OverTime,     ResultStatus::NotEvaluable,
                                     ResultStatus::DidNotStart,  ResultStatus::NotCompeting,
                                     ResultStatus::Active,       ResultStatus::Inactive};
    int place = 0;
    for (ResultStatus status : statuses) {
        ResultListRow row;
        row.place = status == ResultStatus::OK ? ++place : 0;
        row.name = QStringLiteral("Runner %1").arg(part.rows.size() + 1);
        row.status = status;
        row.runningSeconds = 2400 + 60 * static_cast<int>(part.rows.size());
        row.rawPoint = 80;
        row.adjustPoint = -5;
        row.resultPoint = 75;
        part.rows.append(row);
    }
    list.parts = {part};
    return list;
}

// Readouts of both events in the station's journal that no event holds yet,
// so that the window opens with its pending count on show.
void JournalPendingReadouts() {
    ReadoutJournal journal;
    QString error;
    ASSERT_TRUE(journal.Open(ReadoutJournal::DefaultPath(), &error)) << error.toStdString();
    for (int card = 1000; card < 1012; ++card) {
        const StationEvent side = card % 2 == 0 ? StationEvent::Foot : StationEvent::Score;
        const CardRecordPtr record = StationTest::Readout(0, card)->Kind0Record();
        ASSERT_NE(journal.Record(*record, side, QString(), false, &error), 0)
            << error.toStdString();
    }
}

// Every header and cell of the grid shows its whole text, and the columns
// fit the grid without scrolling sideways.
void ExpectGridWhole(const QTableView* grid, const QStandardItemModel& model) {
    const QFontMetrics metrics(grid->font());
    int total = 0;
    for (int column = 0; column < model.columnCount(); ++column) {
        total += grid->columnWidth(column);
        QStringList texts = {model.horizontalHeaderItem(column)->text()};
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.item(row, column)->text();
        for (const QString& text : texts)
            EXPECT_GE(grid->columnWidth(column), metrics.horizontalAdvance(text))
                << "column " << column << " \"" << text.toStdString() << "\"";
    }
    EXPECT_LE(total, grid->viewport()->width());
}

// The Score-O panel with the longest texts it shows: a long name and
// result, the punch grid with absent times, the note of a pending readout,
// of a replaced result and of a card that several runners hold.
void ExpectScorePanelWhole(frmCardpairMain& window) {
    ctlExtScoreCardReader* panel = window.pnlScoreReader;
    FakeResult result;
    result.cards = {Card(12345678), Card(2087654)};
    result.runner = NamedScoreRunner(QStringLiteral("Nakamura-Yoshimoto Alexandra Katharina"),
                                     kNoNumber, -12.5f, 46000.75);
    const double finish = 46000.5 + 1.0 / 86400.0;
    result.finish = finish;
    result.raw = 1234.5f;
    result.adjust = -12.5f;
    result.result = QStringLiteral("1222");
    for (int i = 0; i < 12; ++i)
        result.punches.append(Punch{QString::number(100 + i), i, i % 3 ? finish : kNoDateTime,
                                    i % 2 ? 10.0f : 12.5f});
    result.punches.append(Punch{QString(), 123, kNoDateTime, 0.0f});
    result.punches.append(Punch{QStringLiteral("F"), 0, finish, 0.0f});
    struct Shown {
        const char* what;
        std::function<void()> show;
    };
    const Shown cases[] = {
        {"stored, replacing",
         [&] {
             panel->ShowStored(result, ReplacedResult{12345678, finish, "1234.5", -1});
         }},
        {"pending",
         [&] {
             panel->ShowPending(
                 result, ResourceText(QStringLiteral("RES_SCORE_READOUT_KEPT"))
                             .arg(QStringLiteral("the event file /home/official/events/"
                                                 "relay-score.kavro stayed locked for 5 s")));
         }},
        {"not evaluable",
         [&] {
             FakeResult late = result;
             late.evaluable = false;
             panel->ShowResult(late);
         }},
        {"held by two",
         [&] {
             FakeResult shared = result;
             shared.runner = nullptr;
             shared.holders = {NamedScoreRunner(QStringLiteral("Yamamoto Sakura"))->Runner(),
                               NamedScoreRunner(QStringLiteral("Yamamoto Kaede"))->Runner()};
             panel->ShowResult(shared);
         }},
    };
    emit window.CmdScore->Click();
    for (const Shown& shown : cases) {
        SCOPED_TRACE(shown.what);
        shown.show();
        QApplication::processEvents();
        ExpectNothingClipped(&window);
        ExpectGridWhole(panel->grdResult, panel->PunchModel());
    }
}

// No visible control of the window shares any of the widget's place.
void ExpectClearOfSiblings(QWidget* widget) {
    for (QObject* child : widget->parentWidget()->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling == nullptr || sibling == widget || sibling->isWindow() || !sibling->isVisible())
            continue;
        EXPECT_FALSE(sibling->geometry().intersects(widget->geometry()))
            << Describe(widget) << " overlaps " << Describe(sibling);
    }
}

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

    JournalPendingReadouts();
    frmCardpairMain window;
    window.Init();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    // Not connected yet: each row says how to connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.cmdConnect[2]->isEnabled(); }));
    for (std::size_t k = 1; k <= 2; ++k) {
        EXPECT_TRUE(window.lblConnectHint[k]->isVisible());
        EXPECT_TRUE(window.lblConnectHint[k]->text().contains(QStringLiteral("接続")));
        EXPECT_TRUE(window.lblConnectHint[k]->toolTip().isEmpty()) << "shown whole";
        EXPECT_LE(window.lblConnectHint[k]->geometry().right(), window.cmdResults[k]->x());
    }

    // Each page on show in turn (the station opens on the Foot-O page).
    const std::pair<ctlFloatButton*, QString> pages[] = {
        {window.cmdFoot, QString()}, {window.CmdScore, QStringLiteral("score-")}};
    for (const auto& [button, picture] : pages) {
        SCOPED_TRACE(picture.toStdString());
        emit button->Click();
        QApplication::processEvents();
        ASSERT_TRUE(window.lblPending->isVisible());
        EXPECT_EQ(window.lblPending->text(),
                  ResourceText(QStringLiteral("RES_SCORE_PENDING_COUNT")).arg(12));
        ExpectNothingClipped(&window);
        ExpectClearOfSiblings(window.lblPending);
        SaveScreenshot(&window, "station-" + picture + language + ".png");
    }

    ExpectScorePanelWhole(window);
    SaveScreenshot(&window, "station-score-texts-" + language + ".png");

    // The split tickets ticked, and a printer that failed: the check box in
    // the reader row, the status in the strip under it, clear of the rest.
    window.chkPrintTickets->setChecked(true);
    emit window.ticketPrinting->Printer()->Printed(
        1001, ResourceText(QStringLiteral("RES_CTL_TICKET_NO_DEFAULT_PRINTER")));
    QApplication::processEvents();
    ASSERT_TRUE(window.lblTicketStatus->isVisible());
    EXPECT_TRUE(window.lblTicketStatus->toolTip().contains(QStringLiteral("1001")));
    ExpectNothingClipped(&window);
    // On the reader row's frame, clear of the row's controls.
    const QList<QWidget*> rowControls{window.comReader, window.optType[0], window.optType[1],
                                      window.optType[2], window.shpCardNumber};
    for (QWidget* other : rowControls)
        EXPECT_FALSE(other->geometry().intersects(window.chkPrintTickets->geometry()))
            << Describe(other);
    ExpectClearOfSiblings(window.lblTicketStatus);
    SaveScreenshot(&window, "station-tickets-" + language + ".png");
    // The status, cut, has all the room up to the pending count's text.
    ASSERT_TRUE(window.lblPending->isVisible());
    const int pendingText =
        window.lblPending->geometry().right() -
        window.lblPending->fontMetrics().horizontalAdvance(window.lblPending->text());
    EXPECT_LE(pendingText - window.lblTicketStatus->geometry().right(), TwipsToPixels(240));

    // The result list window with a list of each status on show.
    controls::ResultListWindow results(nullptr, &window);
    results.ShowList(SampleScoreList());
    results.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results));
    QApplication::processEvents();
    ExpectNothingClipped(&results);
    SaveScreenshot(&results, "results-" + language + ".png");
}

// A reader unplugged while open ("Port closed: ..." over two lines) and a
// connection that failed: the status line shows whole lines from its top,
// and the network label its whole state.
TEST_P(StationLayout, TheReaderStatusAndAFailedConnectionAreWhole) {
    const QString language = QString::fromLatin1(GetParam());
    ShippedInstallation installation(RuntimeFolder(), language);
    frmCardpairMain window;
    window.Init();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Client1()->Connect(dir_.filePath(QStringLiteral("no-such-event.kavro")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.cmdConnect[1]->isEnabled(); }, 15000));

    auto* reader = dynamic_cast<controls::SimpleCardReader*>(window.comReader);
    ASSERT_NE(reader, nullptr);
    reader::StationEmulator emulator(0);
    QString error;
    ASSERT_TRUE(emulator.Start(&error)) << error.toStdString();
    reader->SetReaderType(0);
    reader->SetDevice(emulator.DevicePath());
    ASSERT_TRUE(reader->OpenPort()) << reader->StatusText().toStdString();
    emulator.Unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->PortState() == 0; }, 15000));
    QApplication::processEvents();
    const QString closed =
        ResourceText(QStringLiteral("RES_CTL_CARD_READER_UNPLUGGED")).arg(emulator.DevicePath());
    EXPECT_EQ(reader->StatusText(), closed);

    auto* status = reader->findChild<QLabel*>(QStringLiteral("status"));
    ASSERT_NE(status, nullptr);
    const QFontMetrics metrics(status->font());
    const QStringList lines = status->text().split(u'\n');
    EXPECT_GE(lines.size(), 2) << "the reader leaves room for two lines";
    EXPECT_LE(lines.size() * metrics.lineSpacing(), status->height());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), status->width()) << line.toStdString();
    EXPECT_TRUE(status->text().startsWith(closed.left(8)));
    EXPECT_TRUE(window.Shape2->geometry().contains(window.comReader->geometry()));
    ExpectNothingClipped(&window);
    SaveScreenshot(&window, "station-closed-" + language + ".png");
}

// The event choice of a card that both demo events know and of one that
// neither knows, and the button that asks again for a question put away.
TEST_P(StationLayout, TheEventChoiceIsWhole) {
    const QString language = QString::fromLatin1(GetParam());
    ShippedInstallation installation(RuntimeFolder(), language);
    const QString foot = dir_.filePath(QStringLiteral("foot.kavro"));
    const QString score = dir_.filePath(QStringLiteral("score.kavro"));
    QProcess tool;
    tool.start(QStringLiteral(KAVRO_EVENT_TOOL), {QStringLiteral("demo-cardpair"), foot, score});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    frmCardpairMain window;
    window.Init();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Client1()->Connect(foot);
    window.Client2()->Connect(score);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.Client1()->State() == 2 && window.Client2()->State() == 2; }, 15000));

    struct Case {
        int card;
        const char* picture;
    };
    for (const Case& c : {Case{3001, "choice-both-"}, Case{9001, "choice-none-"}}) {
        SCOPED_TRACE(c.card);
        window.ManageCardData(StationTest::Readout(0, c.card), 0);
        frmSelectEvent* dialog = window.OpenChoices().last();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->font().family(), window.font().family());
        ExpectNothingClipped(dialog);
        for (QLabel* label : {dialog->lblKnownBy, dialog->lblRunner[1], dialog->lblRunner[2]})
            EXPECT_TRUE(label->toolTip().isEmpty()) << Describe(label) << " shown whole";
        SaveScreenshot(dialog, c.picture + language + ".png");
    }
    // A ticket's status on show as well: the button and the status share
    // their strip.
    const QString ticket = ResourceText(QStringLiteral("RES_TICKET_PRINTED")).arg(3001);
    window.lblTicketStatus->setToolTip(ticket);
    window.lblTicketStatus->setText(ticket);
    window.lblTicketStatus->show();
    const QPointer<frmSelectEvent> last = window.OpenChoices().last();
    QTest::keyClick(last->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.cmdAskAgain->isVisible(); }));
    ExpectNothingClipped(&window);
    ExpectClearOfSiblings(window.cmdAskAgain);
    ExpectClearOfSiblings(window.lblTicketStatus);
    ExpectClearOfSiblings(window.lblPending);
    // Both rows connected: how many are still out, clear of the event name
    // and the buttons.
    for (std::size_t k = 1; k <= 2; ++k) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.lblStillOut[k]->isVisible(); }, 15000));
        EXPECT_TRUE(window.Shape1[k - 1]->geometry().contains(window.lblStillOut[k]->geometry()));
        for (QWidget* other : QList<QWidget*>{window.lblEventName[k], window.lblNetwork[k],
                                              window.cmdResults[k], window.lblMessage[k]})
            EXPECT_FALSE(other->geometry().intersects(window.lblStillOut[k]->geometry()))
                << Describe(other);
    }
    ExpectNothingClipped(&window);
    SaveScreenshot(&window, "station-ask-again-" + language + ".png");
    for (frmSelectEvent* dialog : window.OpenChoices())
        dialog->CloseWithOwner();
}

INSTANTIATE_TEST_SUITE_P(Languages, StationLayout, ::testing::Values("en", "ja"));

} // namespace
