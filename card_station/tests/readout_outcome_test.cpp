// What the station shows of a readout is what the event holds: one status
// for a Foot-O card on the panel, in `readouts` and in `results`; a card read
// again names the result it replaces; a card that two runners hold is
// nobody's until the official says whose it is.

#include "CardData.h"
#include "CardReaderPanel.h"
#include "CardReaderSystem.h"
#include "CardUserInput.h"
#include "DataSystem.h"
#include "EventSystem.h"
#include "Runner.h"
#include "StationTestSupport.h"
#include "TextResources.h"
#include "ctlExtScoreCardReader.h"
#include "store/CardStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>

namespace kavro::test {
namespace {

// Hands readouts to the window or the Score-O panel and compares three views of the outcome: the
// texts on display, the rows in the event file and the output of the event tool. A readout is
// stored after the call returns, so the tests wait for the journal to have nothing pending, or for
// the expected text or row, before they look at the file. The fixture loads short texts for the
// station, and the expected strings are built from them.
constexpr int kWaitMs = 20000;
// Times are day numbers with the time of day as the fraction: 10/24 is ten o'clock, and adding
// 1800 * kSecond gives 10:30.
constexpr double kStart = 46000.0 + 10.0 / 24.0;
constexpr double kSecond = 1.0 / 86400.0;

// The tool's output for an event, one line each.
QStringList Tool(const QStringList& arguments) {
    // The tool runs as a process of its own on the event's path, so its lines come from what was
    // stored and not from the station's memory.
    QProcess tool;
    tool.start(QStringLiteral(KAVRO_EVENT_TOOL), arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Builds a readout with a punch every 300 seconds from kStart: codes {31, 32} are punched at 10:05
// and 10:10. The punches count from kStart even when the start passed in is kNoDateTime, so a card
// without a start still has punch times.
PhysicalCardDataPtr FootCard(int card, QList<int> codes, double start, double finish) {
    client::ReadoutValues values;
    values.cardNumber = card;
    values.startTime = start;
    values.finishTime = finish;
    int at = 0;
    for (int code : codes)
        values.punches.append(CardPunch{code, kStart + (at += 300) * kSecond});
    return client::MakeReadout(values);
}

// Works without a reader port: foot readouts enter through ManageCardData and Score-O readouts
// through the panel's GotCardData.
class ReadoutOutcomeTest : public StationTest {
protected:
    void SetUp() override {
        // Loaded before the base SetUp, so that texts fetched while the station is set up are
        // these already. The tests compare whole strings, so a changed text here changes what they
        // must expect.
        LoadTextResourceLines({
            QStringLiteral("RES_CARD_MANAGER_UNKNOWN_CARD\tunknown card"),
            QStringLiteral("RES_SCORE_REPLACE_RESULT\treplace %2 of %1?"),
            QStringLiteral("RES_SCORE_REPLACES\treplaces %1 (finish %2, card %3)"),
            QStringLiteral("RES_SCORE_CARD_HOLDERS\tused by %1 runners"),
            QStringLiteral("RES_CTL_CARD_PANEL_CARD\tcard: %1"),
            QStringLiteral("RES_CTL_CARD_PANEL_RUNNER\trunner: %1"),
            QStringLiteral("RES_CTL_CARD_PANEL_HOLDERS\tused by %1 runners (%2)"),
            QStringLiteral("RES_CTL_CARD_PANEL_STATUS_OK\tstatus OK"),
            QStringLiteral("RES_CTL_CARD_PANEL_STATUS_MP\tstatus MP"),
            QStringLiteral("RES_CTL_CARD_PANEL_STATUS_DNF\tstatus DNF"),
            QStringLiteral("RES_CTL_CARD_PANEL_STATUS_NE\tstatus NE"),
            QStringLiteral("RES_CTL_CARD_PANEL_REPLACES\treplaces card %1: %2 %3 %4"),
        });
        StationTest::SetUp();
        // Opened by hand, because no port is opened here that would open the channel.
        window_->Client1()->CardReaderSystem()->ChannelA()->Open();
    }
    void TearDown() override {
        // The reverse order of SetUp. The texts do not belong to the window, so without the reset
        // they would carry over into later tests.
        StationTest::TearDown();
        ResetTextResourcesForTest();
    }

    // Adds runners to an event while the station is connected, and waits
    // until the station's client knows them.
    controls::CardReaderPanel* FootPanel() {
        return dynamic_cast<controls::CardReaderPanel*>(window_->pnlEmitReader);
    }
    ctlExtScoreCardReader* ScorePanel() { return window_->pnlScoreReader; }

    // Hands a Foot-O readout to the station and waits until the event holds
    // it and the panel shows it.
    void ReadFootCard(const PhysicalCardDataPtr& readout) {
        window_->ManageCardData(readout, 1);
        // Both conditions are needed. When a card is read a second time its number is already on
        // the panel, and then the journal count is what makes the call wait. The journal is
        // reached through the Score-O panel but covers foot readouts too.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return FootPanel()->Text().contains(QString::number(readout->CardNumber())) &&
                       window_->pnlScoreReader->Journal().PendingCount() == 0;
            },
            kWaitMs));
    }

    // Opens the event file anew on each call, so a caller can poll it. If opening or reading
    // fails, the test is marked as failed and the caller gets the rows read so far, normally none.
    QList<client::FootResultRow> FootResults() {
        QString error;
        auto cards = client::CardStore::Open(footPath_, &error);
        QList<client::FootResultRow> rows;
        EXPECT_TRUE(cards && cards->ReadFootResults(&rows, &error)) << error.toStdString();
        return rows;
    }
    QList<client::ScoreResultRow> ScoreResults() {
        QString error;
        auto cards = client::CardStore::Open(scorePath_, &error);
        QList<client::ScoreResultRow> rows;
        EXPECT_TRUE(cards && cards->ReadScoreResults(&rows, &error)) << error.toStdString();
        return rows;
    }
};

TEST_F(ReadoutOutcomeTest, AFootCardHasOneStatusOnThePanelInReadoutsAndInResults) {
    // The pairs are runner number and card number: runner 11 holds card 1100.
    ASSERT_NO_FATAL_FAILURE(AddRunners(footPath_, window_->Client1(),
                                       {{11, 1100}, {12, 1200}, {13, 1300}, {14, 1400}}, true));
    const double finish = kStart + 1800 * kSecond;
    struct Case {
        PhysicalCardDataPtr readout;
        const char* panel;   // the panel's status line
        const char* code;    // `readouts`
        const char* results; // `results --format csv`
    };
    // One card per outcome: 1100 is complete, 1200 lacks control 32, 1300 has no finish and 1400
    // no start. The csv spells the status differently from `readouts`; a card without a start is
    // NE there and Finished in the csv.
    const Case cases[] = {
        {FootCard(1100, {31, 32}, kStart, finish), "status OK", "OK", "OK"},
        {FootCard(1200, {31}, kStart, finish), "status MP", "MP", "MissingPunch"},
        {FootCard(1300, {31, 32}, kStart, kNoDateTime), "status DNF", "DNF", "DidNotFinish"},
        {FootCard(1400, {31, 32}, kNoDateTime, finish), "status NE", "NE", "Finished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // An ASSERT inside a helper only leaves the helper; the macro around the call is what
        // stops the test.
        ASSERT_NO_FATAL_FAILURE(ReadFootCard(c.readout));
        // Compares whole lines, so the status text cannot be found by chance inside another line.
        EXPECT_TRUE(FootPanel()->Text().split(u'\n').contains(QString::fromLatin1(c.panel)))
            << FootPanel()->Text().toStdString();
    }
    const QStringList readouts = Tool({QStringLiteral("readouts"), footPath_});
    const QStringList results = Tool(
        {QStringLiteral("results"), footPath_, QStringLiteral("--format"), QStringLiteral("csv")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString card = QString::number(c.readout->CardNumber());
        // The words and spaces around the number keep 1100 from matching inside a longer number.
        const QString footLine = QStringLiteral(" card %1 runner ").arg(card);
        const auto line = std::find_if(readouts.cbegin(), readouts.cend(), [&](const QString& l) {
            return l.startsWith(QStringLiteral("foot ")) && l.contains(footLine);
        });
        ASSERT_NE(line, readouts.cend()) << readouts.join(u'\n').toStdString();
        EXPECT_TRUE(line->contains(QStringLiteral(" status %1 ").arg(QLatin1String(c.code))))
            << line->toStdString();
        // Fields 5 and 6 of a csv row are the card and the status. value() gives an empty string
        // for a line with fewer fields, so such a line is passed over.
        const auto row = std::find_if(results.cbegin(), results.cend(), [&](const QString& l) {
            return l.split(u',').value(5) == card;
        });
        ASSERT_NE(row, results.cend()) << results.join(u'\n').toStdString();
        EXPECT_EQ(row->split(u',').value(6), QString::fromLatin1(c.results)) << row->toStdString();
    }
}

TEST_F(ReadoutOutcomeTest, AFootCardReadAgainNamesTheResultItReplaces) {
    ASSERT_NO_FATAL_FAILURE(ReadFootCard(FootCard(100, {31, 32}, kStart, kStart + 1800 * kSecond)));
    EXPECT_FALSE(FootPanel()->Text().contains(QStringLiteral("replaces")));
    // The second read lacks control 32 and finishes at 1900 seconds. The note must still describe
    // the old result: status OK and 1800 seconds, which is 0:30:00.
    ASSERT_NO_FATAL_FAILURE(ReadFootCard(FootCard(100, {31}, kStart, kStart + 1900 * kSecond)));
    EXPECT_TRUE(
        FootPanel()->Text().contains(QStringLiteral("replaces card 100: status OK 0:30:00")))
        << FootPanel()->Text().toStdString();
    const QStringList readouts = Tool({QStringLiteral("readouts"), footPath_});
    // Replacing a result leaves the readouts alone, so both reads of card 100 are still listed.
    EXPECT_EQ(readouts.filter(QRegularExpression(QStringLiteral("^readout .* card 100 "))).size(),
              2);
}

TEST_F(ReadoutOutcomeTest, AScoreCardReadAgainNamesTheResultItReplaces) {
    ScorePanel()->GotCardData(Readout(0, 200, {31, 32}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ScorePanel()->lblResult->text() == QStringLiteral("30"); }, kWaitMs));
    EXPECT_FALSE(ScorePanel()->lblNote->isVisibleTo(ScorePanel()));
    // Control 31 alone gives 10, where 31 and 32 gave 30. The lower result has to win, which shows
    // that the latest readout counts and not the best one.
    ScorePanel()->GotCardData(Readout(0, 200, {31}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ScorePanel()->lblResult->text() == QStringLiteral("10"); }, kWaitMs));
    EXPECT_TRUE(ScorePanel()->lblNote->isVisibleTo(ScorePanel()));
    // Checked at its start and end only; the finish time in between is left open.
    EXPECT_TRUE(ScorePanel()->lblNote->text().startsWith(QStringLiteral("replaces 30 (finish ")))
        << ScorePanel()->lblNote->text().toStdString();
    EXPECT_TRUE(ScorePanel()->lblNote->text().endsWith(QStringLiteral("card 200)")));

    // Both readouts stay in the event; the latest one's result counts.
    const QStringList lines = Tool({QStringLiteral("readouts"), scorePath_});
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^readout .* card 200 "))).size(), 2);
    const QStringList results = lines.filter(QStringLiteral("result readout"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].endsWith(QStringLiteral("result 10"))) << results[0].toStdString();
}

TEST_F(ReadoutOutcomeTest, AScoreCardThatTwoRunnersHoldWaitsForTheOfficialsChoice) {
    ASSERT_NO_FATAL_FAILURE(
        AddRunners(scorePath_, window_->Client2(), {{5, 500}, {6, 500}}, false));
    ScorePanel()->GotCardData(Readout(0, 500, {31}));
    auto* input = dynamic_cast<controls::CardUserInput*>(ScorePanel()->pnlNumberInput);
    ASSERT_TRUE(input);
    ASSERT_TRUE(input->isVisibleTo(ScorePanel()));
    ASSERT_EQ(input->Matches()->count(), 2); // the two holders, offered at once
    EXPECT_TRUE(input->Matches()->item(0)->text().contains(QStringLiteral("Runner 5")));
    EXPECT_TRUE(input->Matches()->item(1)->text().contains(QStringLiteral("Runner 6")));
    // The holders are offered at once, but the name, note and result are checked after the event
    // has stored the readout.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ScorePanel()->Journal().PendingCount() == 0; }, kWaitMs));
    EXPECT_EQ(ScorePanel()->lblRunnerName->text(), QStringLiteral("Runner 5 / Runner 6"));
    EXPECT_EQ(ScorePanel()->lblNote->text(), QStringLiteral("used by 2 runners"));
    EXPECT_TRUE(ScorePanel()->lblResult->text().isEmpty());
    ASSERT_EQ(ScoreResults().size(), 1);
    EXPECT_EQ(ScoreResults()[0].runner, 0); // nobody's yet

    // Row 1 is Runner 6, as checked above; Choose takes the current row.
    input->Matches()->setCurrentRow(1);
    input->Choose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !input->isVisibleTo(ScorePanel()); }, kWaitMs));
    EXPECT_EQ(ScorePanel()->lblRunnerName->text(), QStringLiteral("Runner 6"));
    EXPECT_EQ(ScorePanel()->lblResult->text(), QStringLiteral("10"));
    // Still one row: the choice fills in the runner of the stored result, 0 before and 6 now, and
    // adds no second result.
    ASSERT_EQ(ScoreResults().size(), 1);
    EXPECT_EQ(ScoreResults()[0].runner, 6);
}

TEST_F(ReadoutOutcomeTest, AFootCardThatTwoRunnersHoldWaitsForTheOfficialsChoice) {
    ASSERT_NO_FATAL_FAILURE(AddRunners(footPath_, window_->Client1(), {{7, 700}, {8, 700}}, true));
    const PhysicalCardDataPtr readout = FootCard(700, {31, 32}, kStart, kStart + 1800 * kSecond);
    ASSERT_NO_FATAL_FAILURE(ReadFootCard(readout));
    EXPECT_TRUE(FootPanel()->Text().contains(
        QStringLiteral("runner: used by 2 runners (7 Runner 7, 8 Runner 8)")))
        << FootPanel()->Text().toStdString();
    // For foot cards the choice box belongs to the window's footChoice, not to the reader panel.
    auto* box = dynamic_cast<controls::CardUserInput*>(window_->footChoice->Box());
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->isVisibleTo(window_.get()));
    ASSERT_EQ(box->Matches()->count(), 2);
    // Unlike Score-O, which keeps a row with runner 0, the foot event has no result row until a
    // runner is chosen.
    EXPECT_TRUE(FootResults().isEmpty()); // stored for nobody

    box->Matches()->setCurrentRow(1);
    box->Choose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FootResults().size() == 1; }, kWaitMs));
    EXPECT_EQ(FootResults()[0].runner, 8);
    EXPECT_EQ(FootResults()[0].status, QStringLiteral("OK"));
    // A wait of its own, because the row can be in the file before the window has reacted to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isVisibleTo(window_.get()); }, kWaitMs));
    EXPECT_TRUE(FootPanel()->Text().contains(QStringLiteral("runner: 8 Runner 8")));
}

} // namespace
} // namespace kavro::test
