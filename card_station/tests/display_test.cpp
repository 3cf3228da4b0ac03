// The result display of the Score-O panel, fed by a small fake result.

#include "FakeScoreResult.h"
#include "ScoreCardResult.h"
#include "ScoreDisplayText.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "ctlExtScoreCardReader.h"
#include "impl/CardRecordImpl.h"
#include "impl/RunnerObject.h"
#include "impl/ScoreSystemImpl.h"

#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace kavro::test {
namespace {

// A whole number of days is midnight, so kDay itself is shown as 00:00:00.
constexpr double kDay = 46000.0;

ScoreRunnerPtr Runner(float manualRaw = kNoNumber, float manualAdjust = kNoNumber,
                      double manualFinish = kNoDateTime) {
    return NamedScoreRunner(QStringLiteral("Hanako"), manualRaw, manualAdjust, manualFinish);
}

QColor DarkRed() {
    // The lowest byte is red in blue-green-red order, hence 80 at the end.
    return ColorFromBgr(0x00000080);
}

// gtest makes a new fixture for each test, so a test starts with a fresh panel and an empty
// result. Within one test both keep their state from one ShowResult to the next, which the loops
// below rely on.
class DisplayTest : public ::testing::Test {
protected:
    // The cell must exist in the model, since its item is used straight away.
    QString Cell(int row, int column) { return panel_.PunchModel().item(row, column)->text(); }
    bool IsManual(QLabel* label) {
        // Colour and bold are needed together: lblResult is bold for an ordinary result too, so
        // bold alone does not mark a manual value.
        return label->palette().color(QPalette::WindowText) == DarkRed() && label->font().bold();
    }

    ctlExtScoreCardReader panel_;
    FakeResult result_;
};

TEST_F(DisplayTest, KnownRunnerValuesAndPunchRows) {
    // Two cards check the joining and the padding to four digits: 12 becomes <0012>, while 5001
    // stays as it is.
    result_.cards = {Card(5001), Card(12)};
    result_.runner = Runner();
    // 10:05:09 is 36309 seconds, divided by 86400 to make it a fraction of the day.
    result_.finish = kDay + (10 * 3600 + 5 * 60 + 9) / 86400.0;
    result_.raw = 100;
    result_.adjust = -40;
    result_.result = QStringLiteral("60");
    // One row for each way of naming a punch: a code is shown as it is, a missing code with number
    // 2 becomes (2), a missing code with number 0 stays empty, and F is the finish. The 99 points
    // of the finish row must not appear.
    result_.punches = {{QStringLiteral("31"), 1, kDay + 0.42, 12.5f},
                       {QString(), 2, kNoDateTime, 0.0f},
                       {QString(), 0, kDay + 0.43, 0.0f},
                       {QStringLiteral("F"), 0, result_.finish, 99.0f}};
    panel_.ShowResult(result_);

    EXPECT_EQ(panel_.lblCardNumber->text(), QStringLiteral("<5001>, <0012>"));
    EXPECT_EQ(panel_.lblRunnerName->text(), QStringLiteral("Hanako"));
    EXPECT_EQ(panel_.lblFinishTime->text(), QStringLiteral("10:05:09"));
    EXPECT_EQ(panel_.lblRaw->text(), ScoreDisplayText::NumberText(100));
    EXPECT_EQ(panel_.lblAdjust->text(), ScoreDisplayText::NumberText(-40));
    EXPECT_EQ(panel_.lblResult->text(), QStringLiteral("60"));
    EXPECT_TRUE(panel_.lblResult->font().bold());
    // The panel is never shown, so isVisible would be false for its children in any case;
    // isVisibleTo tells whether a label would appear together with the panel.
    EXPECT_FALSE(panel_.lblManualEdit->isVisibleTo(&panel_));
    for (QLabel* label : {panel_.lblFinishTime, panel_.lblRaw, panel_.lblAdjust})
        EXPECT_FALSE(IsManual(label));
    EXPECT_TRUE(panel_.grdResult->isVisibleTo(&panel_));
    EXPECT_TRUE(panel_.picResult->isVisibleTo(&panel_));

    ASSERT_EQ(panel_.PunchModel().rowCount(), 4);
    EXPECT_EQ(panel_.PunchModel().columnCount(), 3);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("31"));
    EXPECT_EQ(Cell(0, 2), ScoreDisplayText::NumberText(12.5f));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("(2)"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("--:--:--"));
    EXPECT_EQ(Cell(2, 0), QString());
    EXPECT_EQ(Cell(3, 0), QStringLiteral("F"));
    EXPECT_EQ(Cell(3, 1), QStringLiteral("10:05:09"));
    EXPECT_EQ(Cell(3, 2), QStringLiteral("---")); // the finish row, even for a known runner
    EXPECT_EQ(panel_.PunchModel().headerData(0, Qt::Horizontal).toString(),
              ResourceText(QStringLiteral("RES_CAPTION_CONTROL_CODE")));
    // At least the set widths, wider where a text needs it.
    EXPECT_GE(panel_.grdResult->columnWidth(0), TwipsToPixels(900));
    EXPECT_GE(panel_.grdResult->columnWidth(2), TwipsToPixels(510));
}

// Only the markers mean absent. A finish time of 0.0 and a raw value of 0 are real values and must
// give text, as must a negative number.
TEST_F(DisplayTest, AbsentMarkersGiveEmptyLabelsOtherValuesAreShown) {
    struct Case {
        double finish;
        float raw;
        bool finishShown;
        bool rawShown;
    };
    for (const Case& c : {Case{kNoDateTime, kNoNumber, false, false}, Case{0.0, 0.0f, true, true},
                          Case{kDay, -5.0f, true, true}}) {
        result_.runner = Runner();
        result_.finish = c.finish;
        result_.raw = c.raw;
        panel_.ShowResult(result_);
        EXPECT_EQ(!panel_.lblFinishTime->text().isEmpty(), c.finishShown) << c.finish;
        EXPECT_EQ(!panel_.lblRaw->text().isEmpty(), c.rawShown) << c.raw;
    }
    // The panel still holds the last case of the loop: -5 points and a finish at midnight.
    EXPECT_EQ(panel_.lblRaw->text(), ScoreDisplayText::NumberText(-5.0f));
    EXPECT_EQ(panel_.lblFinishTime->text(), QStringLiteral("00:00:00"));
    // No card was put into the result, so the label is empty and has no brackets.
    EXPECT_TRUE(panel_.lblCardNumber->text().isEmpty());
}

// Each case sets exactly one manual value, so a mark on the wrong label fails. As the panel is
// reused, each turn also checks that the mark of the turn before has been taken away.
TEST_F(DisplayTest, ManualValuesAreDarkRedAndBold) {
    struct Case {
        float raw;
        float adjust;
        double finish;
    };
    for (const Case& c : {Case{50, kNoNumber, kNoDateTime}, Case{kNoNumber, 3, kNoDateTime},
                          Case{kNoNumber, kNoNumber, kDay}}) {
        // The manual values are given to the runner only; the fields of result_ stay absent, so
        // the marks must come from the runner.
        result_.runner = Runner(c.raw, c.adjust, c.finish);
        panel_.ShowResult(result_);
        // This comparison works because the marker equals itself; with a NaN as marker it would be
        // true in every case.
        EXPECT_EQ(IsManual(panel_.lblRaw), c.raw != kNoNumber);
        EXPECT_EQ(IsManual(panel_.lblAdjust), c.adjust != kNoNumber);
        EXPECT_EQ(IsManual(panel_.lblFinishTime), c.finish != kNoDateTime);
        EXPECT_TRUE(panel_.lblManualEdit->isVisibleTo(&panel_));
    }
    // A runner without manual values must clear both the notice and the marks left by the last
    // case.
    result_.runner = Runner();
    panel_.ShowResult(result_);
    EXPECT_FALSE(panel_.lblManualEdit->isVisibleTo(&panel_));
    EXPECT_FALSE(IsManual(panel_.lblRaw));
}

// The result carries a full set of values but no runner, so the test shows that the panel holds
// them back and does not merely lack them.
TEST_F(DisplayTest, UnknownCardShowsNoValuesAndNoPoints) {
    result_.cards = {Card(999)};
    result_.raw = 10;
    result_.result = QStringLiteral("10");
    result_.finish = kDay;
    result_.punches = {{QStringLiteral("31"), 1, kDay, 10.0f}, {QStringLiteral("F"), 0, kDay, 0}};
    panel_.ShowResult(result_);
    EXPECT_EQ(panel_.lblRunnerName->text(),
              ResourceText(QStringLiteral("RES_CARD_MANAGER_UNKNOWN_CARD")));
    for (QLabel* label : {panel_.lblFinishTime, panel_.lblRaw, panel_.lblAdjust, panel_.lblResult})
        EXPECT_TRUE(label->text().isEmpty());
    // The punch has 10 points, yet its row shows the same dashes as the finish row below it.
    EXPECT_EQ(Cell(0, 2), QStringLiteral("---"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("---"));
}

TEST_F(DisplayTest, WithoutPunchesTheGridHasOneEmptyRow) {
    result_.runner = Runner();
    panel_.ShowResult(result_);
    // Asserted first because Cell needs the row to exist. The row is there with blank cells, so an
    // empty list of punches does not give an empty model.
    ASSERT_EQ(panel_.PunchModel().rowCount(), 1);
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(Cell(0, column).isEmpty());
}

} // namespace
} // namespace kavro::test
