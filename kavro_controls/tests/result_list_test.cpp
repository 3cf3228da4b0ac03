// The result lists of the card events: the grid model of a hand-made list
// (places as the list gives them, statuses of unplaced rows, Foot-O courses),
// its printed document, and the non-modal window that asks its client system
// for the list, fills itself when the list arrives, refreshes, prints and
// saves a PDF, with the shipped English texts.

#include "ControlsTestSupport.h"
#include "DialogLauncher.h"
#include "FakeEvent.h"
#include "ModalSeam.h"
#include "ResultListDocument.h"
#include "ResultListModel.h"
#include "ResultListWindow.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::test::ReadBytes;
using kavro::testing::FakeClientSystem;

// Place 0 marks a row without a place and -1 seconds a row without a time. Both are stored as
// given, and nothing is ranked or worked out here.
ResultListRow Row(int place, const QString& name, ResultStatus status, int seconds) {
    ResultListRow row;
    row.place = place;
    row.name = name;
    // A row without a name gets no club either. The number that is to appear in place of the name
    // has to be set on the row afterwards.
    row.club = name.isEmpty() ? QString() : QStringLiteral("OK Club");
    row.status = status;
    row.runningSeconds = seconds;
    return row;
}

// Puts the three point values on top of what Row fills in. Pass kNoNumber for a value that does
// not exist: it shows as an empty cell, while 0 shows as "0".
ResultListRow ScoreRow(int place, const QString& name, ResultStatus status, int seconds, float raw,
                       float adjust, float result) {
    // Row sets the club by the same rule, so a score row with an empty name has an empty club as
    // well.
    ResultListRow row = Row(place, name, status, seconds);
    row.rawPoint = raw;
    row.adjustPoint = adjust;
    row.resultPoint = result;
    return row;
}

// Two runners tied on points and time share place 2; the next is 4th.
ResultList ScoreList() {
    // The tie is made of different parts: 80 - 15 and 50 + 15 both give 65 points, both in 2700
    // seconds. The places are written by hand, so a model that numbered the rows itself would show
    // 3 where 2 is expected.
    ResultList list;
    list.kind = ResultList::Kind::Score;
    // The angle brackets are there for the document tests: unescaped, "<Cup>" would be taken for a
    // tag and vanish from the text.
    list.eventName = QStringLiteral("Score <Cup>");
    // The seconds matter: the window's status line shows 14:05:09, while the documents give the
    // time to the minute.
    list.prepared = QDateTime(QDate(2024, 5, 1), QTime(14, 5, 9));
    ResultListPart part;
    part.rows = {
        ScoreRow(1, "Aoki Ken", ResultStatus::OK, 2400, 70, 0, 70),
        ScoreRow(2, "Baker Ann", ResultStatus::OK, 2700, 80, -15, 65),
        ScoreRow(2, "Chen Li", ResultStatus::OK, 2700, 50, 15, 65),
        ScoreRow(4, "Dunn & Co", ResultStatus::OK, 3725, 12.5f, 0, 12.5f),
        ScoreRow(0, "Evans Tom", ResultStatus::OverTime, 5000, 90, -90, 0),
        ScoreRow(0, "Fox Amy", ResultStatus::NotEvaluable, -1, 40, kNoNumber, kNoNumber),
        ScoreRow(0, "", ResultStatus::NotCompeting, 1800, 30, kNoNumber, kNoNumber),
    };
    // The last row has no name, so its card number is what identifies it, and the grid is expected
    // to show "Card 9001". Rows added after it would take this number instead.
    part.rows.last().cardNumber = 9001;
    list.parts = {part};
    return list;
}

// Three courses: A with four rows, B with two, and C with none. Tests rely on this order, for
// example by removing the last two parts to be left with the four rows of A.
ResultList FootList() {
    ResultList list;
    list.kind = ResultList::Kind::Foot;
    list.eventName = QStringLiteral("Foot Cup");
    list.prepared = QDateTime(QDate(2024, 5, 1), QTime(15, 0, 0));
    ResultListPart a;
    a.name = QStringLiteral("A");
    // Two placed runners come first, then two with place 0. The missing punch keeps its running
    // time of 2300 seconds, the runner who did not finish has -1 and so an empty time cell.
    a.rows = {Row(1, "Gray Sam", ResultStatus::OK, 2472), Row(2, "Hill Jo", ResultStatus::OK, 2500),
              Row(0, "Ito Yui", ResultStatus::MissingPunch, 2300),
              Row(0, "Jones Al", ResultStatus::DidNotFinish, -1)};
    ResultListPart b;
    b.name = QStringLiteral("B");
    b.rows = {Row(1, "Kato Rin", ResultStatus::OK, 1800)};
    b.rows.append(Row(0, "", ResultStatus::DidNotStart, -1));
    // Here the runner number takes the place of the missing name and shows as a bare "7", unlike
    // the card number of the score list, which shows as "Card 9001".
    b.rows.last().runnerNumber = 7;
    // A course without rows must not add a grid row, and must not get a heading in the documents.
    ResultListPart empty;
    empty.name = QStringLiteral("C");
    list.parts = {a, b, empty};
    return list;
}

// Reads the headings through headerData, as a view does, and over columnCount, so a column too
// many or too few changes the result as well.
QStringList Headers(const ResultListModel& model) {
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    return headers;
}

// Turns the whole grid into its displayed texts, so that one comparison covers the number of rows,
// the number of columns and the contents of the cells.
QList<QStringList> Cells(const ResultListModel& model) {
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

// The shipped English texts, so that a key missing from the language file
// shows up as an empty heading or status.
class ResultListTest : public kavro::testing::ControlsFixture {
protected:
    // The base fixture is set up before its texts are replaced by the shipped English ones. A
    // failed ASSERT here ends SetUp, and GoogleTest then skips the test body.
    void SetUp() override {
        ControlsFixture::SetUp();
        InstallShippedTexts(QStringLiteral("en"));
        ASSERT_TRUE(dir.isValid());
        launcher.SetClientSystem(&client);
    }
    // Opens the window the way the program does, by a print request to the launcher. The result is
    // null when the launcher opened no window, as happens without a connection, so callers check
    // it before use.
    ResultListWindow* OpenWindow() {
        launcher.ShowPrint(QString(), QStringLiteral("result-list"));
        return launcher.ResultWindow();
    }
    // ListPrepared is emitted without the list, so the list has to be stored in the client before
    // the signal goes out. The tests check the window straight after this call, without waiting.
    void Deliver(const ResultList& list) {
        client.resultList = list;
        emit client.ListPrepared();
    }

    QTemporaryDir dir;
    // The launcher is given a pointer to this client. Members are destroyed in reverse order, so
    // declaring the client first keeps it alive until the launcher is gone.
    FakeClientSystem client;
    DialogLauncher launcher;
};

TEST_F(ResultListTest, ScoreModelShowsTiedPlacesPointsAndTheStatusOfUnplacedRows) {
    ResultListModel model;
    model.SetList(ScoreList());
    EXPECT_EQ(Headers(model),
              QStringList({"Place", "Name", "Club", "Raw points", "Adjustment", "Result", "Time"}));
    // The first column holds the place, or the status when the place is 0. Times follow from the
    // seconds: 3725 is 1:02:05 and 5000 is 1:23:20. A runner over time still shows points and
    // time, while Fox Amy has neither a result nor a time.
    const QList<QStringList> expected = {
        {"1", "Aoki Ken", "OK Club", "70", "0", "70", "40:00"},
        {"2", "Baker Ann", "OK Club", "80", "-15", "65", "45:00"},
        {"2", "Chen Li", "OK Club", "50", "+15", "65", "45:00"},
        {"4", "Dunn & Co", "OK Club", "12.5", "0", "12.5", "1:02:05"},
        {"Over time", "Evans Tom", "OK Club", "90", "-90", "0", "1:23:20"},
        {"Not evaluable", "Fox Amy", "OK Club", "40", "", "", ""},
        {"Not competing", "Card 9001", "", "30", "", "", "30:00"},
    };
    EXPECT_EQ(Cells(model), expected);
    // The role carries horizontal and vertical flags together, so the mask leaves just the
    // horizontal part to compare. Places are expected on the right and names on the left.
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST_F(ResultListTest, FootModelListsEveryCourseWithItsOwnPlaces) {
    ResultListModel model;
    // The score list goes in first so that the seven columns it brings must give way to the five
    // of the Foot-O list.
    model.SetList(ScoreList());
    model.SetList(FootList()); // a list of the other kind replaces the columns too
    EXPECT_EQ(Headers(model), QStringList({"Course", "Place", "Name", "Club", "Time"}));
    // Places start again at 1 in course B. Course C has no rows and leaves no trace. 2472 seconds
    // are 41 minutes and 12 seconds, shown as 41:12.
    const QList<QStringList> expected = {
        {"A", "1", "Gray Sam", "OK Club", "41:12"},
        {"A", "2", "Hill Jo", "OK Club", "41:40"},
        {"A", "Missing punch", "Ito Yui", "OK Club", "38:20"},
        {"A", "Did not finish", "Jones Al", "OK Club", ""},
        {"B", "1", "Kato Rin", "OK Club", "30:00"},
        {"B", "Did not start", "7", "", ""},
    };
    EXPECT_EQ(Cells(model), expected);
}

// These functions are tested without the fixture, so they have to work before any language texts
// are installed.
TEST(ResultTextTest, TimesAndPoints) {
    // The pairs sit on both sides of the changes in format. 59 seconds still has a minute of 0,
    // 3599 is the last time without hours, and from 3600 on the minutes get two digits. -1 means
    // no time and gives an empty text, while 0 is a real time.
    const std::vector<std::pair<int, QString>> times = {
        {-1, ""},        {0, "0:00"},       {59, "0:59"},      {61, "1:01"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(RunningTimeText(seconds), text) << seconds;
    // A missing value and zero must stay apart: the first is an empty text, the second "0".
    EXPECT_EQ(PointsText(kNoNumber), "");
    EXPECT_EQ(PointsText(0), "0");
    EXPECT_EQ(PointsText(-2.5f), "-2.5");
    EXPECT_EQ(PointsText(1250), "1250");
    EXPECT_EQ(AdjustmentText(kNoNumber), "");
    EXPECT_EQ(AdjustmentText(0), "0");
    // The plus sign is what sets an adjustment apart from other points: 5 gives "+5" here, while
    // zero gets no sign at all.
    EXPECT_EQ(AdjustmentText(5), "+5");
    EXPECT_EQ(AdjustmentText(-5), "-5");
}

TEST_F(ResultListTest, FootDocumentHasATablePerCourseUnderItsHeading) {
    // The test reads plain text, so it checks contents and order but not the markup.
    const QString text = ResultListDocument(FootList())->toPlainText();
    const QStringList inOrder = {"Foot Cup",     "Result list", "Prepared at 2024-05-01 15:00.",
                                 "Course A",     "Gray Sam",    "Missing punch",
                                 "Jones Al",     "Course B",    "Kato Rin",
                                 "Did not start"};
    // The search for a part starts where the previous one ended, so a part that stands too early
    // counts as missing. If "Foot Cup" is found at 0, for example, "Result list" is looked for
    // from position 8 on.
    qsizetype at = 0;
    for (const QString& part : inOrder) {
        const qsizetype found = text.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString() << " not after position " << at;
        // After a miss the position stays where it was. Moving it by -1 plus a length would make
        // the checks of the following parts meaningless.
        if (found >= 0)
            at = found + part.size();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Course C"))); // a course without runners
    EXPECT_FALSE(text.contains(QStringLiteral("No results yet.")));
}

TEST_F(ResultListTest, ScoreDocumentEscapesTextsAndAnEmptyListSaysSo) {
    const QString html = ResultListHtml(ScoreList());
    // The raw name must not appear in the markup. The check on the plain text below then shows
    // that it survives as text, since the document turns the escaped characters back.
    EXPECT_FALSE(html.contains(QStringLiteral("Score <Cup>")));
    // A score list has no courses, so neither a heading nor a column may bring the word in.
    EXPECT_FALSE(html.contains(QStringLiteral("Course")));
    const QString text = ResultListDocument(ScoreList())->toPlainText();
    for (const char* part : {"Score <Cup>", "Dunn & Co", "Raw points", "+15", "Over time"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;

    ResultList empty = ScoreList();
    // The part itself stays and just its rows go. The message therefore has to depend on the rows,
    // not on whether the list has parts.
    empty.parts.first().rows.clear();
    EXPECT_TRUE(
        ResultListDocument(empty)->toPlainText().contains(QStringLiteral("No results yet.")));
}

// The tool's page and the print are one rendering: the same title line,
// course headings with their controls, cells (the adjustment signed, a
// runner without a name by number), an empty course left out and an empty
// list said. Only where the status goes differs: the page's place column is
// narrow on a phone, so the page gives it in the time column.
TEST_F(ResultListTest, ThePageAndThePrintShowTheListAlike) {
    ResultList foot = FootList();
    // Controls given for course A appear behind its name, joined as 31-32-33. Course B is left
    // without any, so its heading must have no brackets.
    foot.parts[0].controls = {31, 32, 33};
    ResultList empty = ScoreList();
    empty.parts.first().rows.clear();
    // Both renderings of the three lists are made up front, and the loop then looks for the same
    // pieces in both. A change to one rendering alone fails under the name of its medium.
    const struct {
        const char* medium;
        QString foot;
        QString score;
        QString empty;
        const char* statusCell;
    } media[] = {{"page", ResultListPage(foot, 0), ResultListPage(ScoreList(), 0),
                  ResultListPage(empty, 0), "<td class=\"status\">Missing punch</td>"},
                 {"print", ResultListHtml(foot), ResultListHtml(ScoreList()), ResultListHtml(empty),
                  "<td align=\"right\">Missing punch</td><td align=\"left\">Ito Yui</td>"}};
    for (const auto& m : media) {
        // The pieces for table cells begin at ">" rather than at "<td", because the two media put
        // different attributes on their cells. The expected status cell is the one piece that
        // differs.
        for (const char* part :
             {"<p class=\"prepared\"><b>Result list</b>&nbsp;&nbsp;Prepared at 2024-05-01 15:00",
              "<h2>Course A (31-32-33)</h2>", "<h2>Course B</h2>", ">7</td>", m.statusCell})
            EXPECT_TRUE(m.foot.contains(QString::fromUtf8(part))) << m.medium << ": " << part;
        EXPECT_FALSE(m.foot.contains(QStringLiteral("Course C"))) << m.medium;
        EXPECT_FALSE(m.foot.contains(QStringLiteral("No results yet."))) << m.medium;
        // The event name must be escaped in both media, and a score list has the single heading
        // "Score-O" where a Foot-O list has its courses.
        for (const char* part : {"<h1>Score &lt;Cup&gt;</h1>", "<h2>Score-O</h2>", ">+15</td>",
                                 ">-15</td>", ">Card 9001</td>", ">Raw points</th>"})
            EXPECT_TRUE(m.score.contains(QString::fromUtf8(part))) << m.medium << ": " << part;
        EXPECT_TRUE(m.empty.contains(QStringLiteral("<p>No results yet.</p>"))) << m.medium;
        // An empty list must not leave a table behind that consists of headings alone.
        EXPECT_FALSE(m.empty.contains(QStringLiteral("<table"))) << m.medium;
    }
}

TEST_F(ResultListTest, WindowAsksForTheListAndFillsItselfWhenItArrives) {
    ResultListWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_EQ(window->ClientSystem(), &client);
    // Opening the window is enough to send one request. The ASSERT also protects the call of
    // first() below, which needs a list that is not empty.
    ASSERT_EQ(client.outputLists.size(), 1);
    EXPECT_EQ(client.outputLists.first(),
              QStringList({"print", "all", "result-list", "", "Standard"}));
    EXPECT_TRUE(window->IsWaiting());
    EXPECT_EQ(window->StatusText(), QStringLiteral("Preparing the result list..."));
    // The buttons are looked up by object name, so renaming one in the window makes findChild
    // return null here. Until a list is on show there is nothing to print or save, and both stay
    // disabled.
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("print"))->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("savePdf"))->isEnabled());

    Deliver(ScoreList());
    EXPECT_FALSE(window->IsWaiting());
    // One grid row per runner, the three without a place included.
    EXPECT_EQ(window->Model().rowCount(), 7);
    EXPECT_EQ(window->StatusText(), QStringLiteral("Prepared at 14:05:09."));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Result list - Score <Cup>"));
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("print"))->isEnabled());
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("savePdf"))->isEnabled());

    // Opening it again raises the same window without asking again.
    EXPECT_EQ(OpenWindow(), window);
    EXPECT_EQ(client.outputLists.size(), 1);

    // Refresh asks again; the next list replaces the one on show.
    window->findChild<QPushButton*>(QStringLiteral("refresh"))->click();
    // The count must be right before last() is read, or the check would look at the request made
    // on opening.
    ASSERT_EQ(client.outputLists.size(), 2);
    EXPECT_EQ(client.outputLists.last().at(2), QStringLiteral("result-list"));
    EXPECT_TRUE(window->IsWaiting());
    // Without its last two parts, B and C, the list has course A alone, which gives the four rows
    // checked below.
    ResultList later = FootList();
    later.parts.removeLast();
    later.parts.removeLast();
    Deliver(later);
    EXPECT_EQ(window->Model().rowCount(), 4);
    EXPECT_EQ(window->Model().List().kind, ResultList::Kind::Foot);

    window->close(); // deletes itself; the next ShowPrint opens a new one
    // Deferred deletion normally waits for a return to the event loop, and the test body does not
    // get there. Sending these events by hand deletes the window now, so that the launcher can be
    // seen to have let go of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(launcher.ResultWindow(), nullptr);
    EXPECT_NE(OpenWindow(), nullptr);
    // One request on the first opening, one for the refresh and one for the new window.
    EXPECT_EQ(client.outputLists.size(), 3);
}

// A Score-O list of `count` runners numbered from `first`, in number order.
ResultList NumberedList(int first, int count) {
    // Kind, event name and time of preparation come from ScoreList, so the status line still reads
    // 14:05:09 and just the rows are replaced.
    ResultList list = ScoreList();
    ResultListPart part;
    for (int number = first; number < first + count; ++number) {
        // The place counts from 1 whatever the first number is: in a list from 10, Runner 50 has
        // place 41 and stands in row 40. The time grows with the number, so the order of the rows
        // agrees with the results.
        ResultListRow row = ScoreRow(number - first + 1, QStringLiteral("Runner %1").arg(number),
                                     ResultStatus::OK, 2000 + number, 50, 0, 50);
        row.runnerNumber = number;
        part.rows.append(row);
    }
    list.parts = {part};
    return list;
}

TEST_F(ResultListTest, WindowAsksAgainWhenTheEventChangesKeepingScrollAndSelection) {
    ResultListWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The window is kept small so that 60 rows do not fit, as a scroll bar without a range could
    // not show whether its position is kept.
    window->resize(640, 320);
    Deliver(NumberedList(10, 60));
    auto* grid = window->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    // Lets the layout and the new rows take effect first. Before that the scroll bar may have no
    // range, and setting it to 25 would have no effect.
    QApplication::processEvents();
    grid->selectRow(40);
    grid->setCurrentIndex(window->Model().index(40, 1));
    // Select without Clear adds this row to the one already selected. In a list from 10, rows 40
    // and 45 are Runner 50 and Runner 55.
    grid->selectionModel()->select(window->Model().index(45, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->verticalScrollBar()->setValue(25);
    // Qt limits the value to the range of the scroll bar, so the position really reached is kept
    // for the comparison, not the 25 asked for.
    const int scroll = grid->verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);
    ASSERT_EQ(client.outputLists.size(), 1);

    // A burst of changes asks once, a moment later, and keeps the list on
    // show meanwhile.
    for (int i = 0; i < 5; ++i)
        emit client.events.FinishRefreshEvent();
    // The signals alone must not send a request; it may follow when the delay has passed.
    EXPECT_EQ(client.outputLists.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.outputLists.size() == 2; }));
    // Three more delays give a second request from the same burst the time to show up before it is
    // ruled out.
    QTest::qWait(3 * ResultListWindow::kRefreshDelayMs);
    EXPECT_EQ(client.outputLists.size(), 2);
    // Unlike on opening, the status line does not change to "Preparing...", as the old list is
    // still there to read.
    EXPECT_EQ(window->StatusText(), QStringLiteral("Prepared at 14:05:09."));
    // A change while that list is prepared asks once more when it is there.
    emit client.events.FinishInitData();
    QTest::qWait(2 * ResultListWindow::kRefreshDelayMs);
    EXPECT_EQ(client.outputLists.size(), 2);

    // A new runner on top: the same runners stay selected, the scroll bar
    // where it was.
    Deliver(NumberedList(9, 62));
    // The list now starts at 9, which moves the known runners down by one row. The scroll value is
    // still expected to be the same number.
    EXPECT_EQ(grid->verticalScrollBar()->value(), scroll);
    QStringList selected;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        selected << window->Model().index(index.row(), 1).data().toString();
    // The selection model does not promise an order for its rows, so the names are sorted before
    // they are compared.
    selected.sort();
    EXPECT_EQ(selected, (QStringList{"Runner 50", "Runner 55"}));
    // Runner 50 was in row 40 and is now in row 41. The current cell follows the runner and keeps
    // its column.
    EXPECT_EQ(grid->currentIndex().row(), 41);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    // The change that was held back is asked for now that the second list has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.outputLists.size() == 3; }));

    // Not while disconnected.
    client.state = ClientSystem::kStateDisconnected;
    // Answers the third request first. Otherwise the missing fourth request could be put down to a
    // list still being awaited, not to the lost connection.
    Deliver(NumberedList(9, 62));
    emit client.events.FinishRefreshEvent();
    QTest::qWait(2 * ResultListWindow::kRefreshDelayMs);
    EXPECT_EQ(client.outputLists.size(), 3);
}

TEST_F(ResultListTest, WindowUsesTheProgramsFontAndItsPdfHasATitle) {
    ResultListWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Deliver(ScoreList());
    auto* grid = window->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    // One view and one button stand for the window, as styles can give these kinds of widgets
    // different fonts.
    const QList<QWidget*> shown = {grid, window->findChild<QPushButton*>(QStringLiteral("print"))};
    for (QWidget* widget : shown) {
        EXPECT_EQ(widget->font().family(), QStringLiteral("IPAGothic"));
        EXPECT_EQ(widget->font().pointSize(), 11); // size 1 of the settings
    }
    const std::unique_ptr<QTextDocument> document = ResultListDocument(ScoreList());
    EXPECT_EQ(document->metaInformation(QTextDocument::DocumentTitle),
              QStringLiteral("Result list - Score <Cup>"));
    const QString path = dir.filePath(QStringLiteral("titled.pdf"));
    kavro::ScopedModalAnswers answers;
    // The file name has to be queued before SavePdf runs, since the question for it is answered
    // during that call.
    answers.QueueFileName(path);
    ASSERT_TRUE(window->SavePdf());
    // The PDF's information names the list, in UTF-16 with byte-order mark.
    const QByteArray pdf = ReadBytes(path);
    // The two bytes are the byte-order mark for UTF-16 with the high byte first.
    QByteArray title = "\xFE\xFF";
    // For plain ASCII the high byte is zero, so "R" becomes 00 52. The zero byte is made with a
    // count and a character, because a C string would end at it.
    for (char c : QByteArrayLiteral("Result list - Score <Cup>"))
        title += QByteArray(1, '\0') + QByteArray(1, c);
    EXPECT_TRUE(pdf.contains("/Title (" + title + ")")) << "no title in the PDF";
}

TEST_F(ResultListTest, WindowSaysWhenNoListCouldBePrepared) {
    ResultListWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The client's message is expected behind the window's own sentence, separated by a space.
    client.message = QStringLiteral("The event did not answer.");
    emit client.ListPrepared(); // prepared, but no result list
    // A failure has to end the waiting too, or the window would go on saying that a list is being
    // prepared.
    EXPECT_FALSE(window->IsWaiting());
    EXPECT_FALSE(window->HasList());
    EXPECT_EQ(window->StatusText(),
              QStringLiteral("The result list could not be prepared. The event did not answer."));

    // A list prepared for someone else while none is asked for is shown too;
    // an empty one says so.
    ResultList empty = ScoreList();
    empty.parts.first().rows.clear();
    Deliver(empty);
    // A list without rows still counts as a list. HasList is false just when none has arrived, as
    // above.
    EXPECT_TRUE(window->HasList());
    EXPECT_EQ(window->StatusText(), QStringLiteral("Prepared at 14:05:09. No results yet."));
}

TEST_F(ResultListTest, TheWindowNeedsAConnection) {
    client.state = ClientSystem::kStateDisconnected;
    // Catches the message that would otherwise wait for a user, and keeps its text for the checks.
    kavro::ScopedModalAnswers answers;
    EXPECT_EQ(OpenWindow(), nullptr);
    // The refusal comes before any request is sent to the client.
    EXPECT_TRUE(client.outputLists.isEmpty());
    ASSERT_EQ(answers.Questions().size(), 1u);
    EXPECT_EQ(answers.Questions().front().text, QStringLiteral("Not connected to an event."));
}

TEST_F(ResultListTest, SavePdfWritesTheListOnShowToTheChosenFile) {
    ResultListWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    {
        // A block of its own gives this attempt its own record of questions, so the count in the
        // next block starts from zero.
        kavro::ScopedModalAnswers answers; // nothing on show yet: nothing to ask
        EXPECT_FALSE(window->SavePdf());
        EXPECT_TRUE(answers.Questions().empty());
    }
    Deliver(ScoreList());
    const QString path = dir.filePath(QStringLiteral("results.pdf"));
    {
        kavro::ScopedModalAnswers answers;
        answers.QueueFileName(path);
        // Goes through the button, not the method, so that the connection between the two is
        // tested as well.
        window->findChild<QPushButton*>(QStringLiteral("savePdf"))->click();
        ASSERT_EQ(answers.Questions().size(), 1u);
        EXPECT_EQ(answers.Questions().front().kind, ModalQuestion::Kind::SaveFile);
        EXPECT_EQ(answers.Questions().front().filter, QStringLiteral("PDF files (*.pdf)"));
    }
    const QByteArray pdf = ReadBytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The header alone would pass the check before, so the size has to show that pages follow it.
    EXPECT_GT(pdf.size(), 1000);

    kavro::ScopedModalAnswers cancelled; // no file chosen: nothing written
    EXPECT_FALSE(window->SavePdf());
    // The question is asked once more, but no answer was queued, which counts as cancelling.
    EXPECT_EQ(cancelled.Questions().size(), 1u);
    // The one file in the folder is results.pdf from the save before.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(ResultListTest, SavePdfReportsAFileThatCannotBeWritten) {
    ResultListWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Deliver(FootList());
    kavro::ScopedModalAnswers answers;
    // The folders in this path do not exist, so the file cannot be created whatever rights the
    // user has.
    answers.QueueFileName(dir.filePath(QStringLiteral("missing/folder/results.pdf")));
    EXPECT_FALSE(window->SavePdf());
    // The first question is the one for the file name, the second the message about the failure.
    ASSERT_EQ(answers.Questions().size(), 2u);
    // The message says why, on a line of its own.
    const QStringList message = answers.Questions().back().text.split(u'\n');
    ASSERT_EQ(message.size(), 2);
    EXPECT_EQ(message[0], QStringLiteral("The PDF file could not be written."));
    EXPECT_TRUE(message[1].contains(QStringLiteral("results.pdf cannot be written")))
        << message[1].toStdString();
}

TEST_F(ResultListTest, PrintGoesToThePrinterChosenInThePrintDialog) {
    ResultListWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Deliver(ScoreList());
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    bool sawDialog = false;
    // Has to be set up before Print is called, because that call does not return until the dialog
    // is closed.
    kavro::testing::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        sawDialog = dialog != nullptr;
        // If some other modal window opens, it is closed so that the test fails on sawDialog
        // instead of hanging.
        if (!dialog) {
            modal->close();
            return;
        }
        // Turns the dialog's printer into a PDF file, so the test needs no real printer and can
        // read what was printed.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        dialog->done(QDialog::Accepted);
    });
    EXPECT_TRUE(window->Print());
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(ReadBytes(path).startsWith("%PDF-"));

    // Closing the dialog rejects it, and Print has to pass that on as false.
    kavro::testing::WhenModalOpens([](QWidget* modal) { modal->close(); });
    EXPECT_FALSE(window->Print()); // cancelled: nothing printed
}

} // namespace
} // namespace kavro::controls
