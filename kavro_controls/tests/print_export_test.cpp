/*
 * Checks that a start list collected from a small fake event comes out right as a printed
 * document, a PDF, a CSV file and IOF XML. Content tests call the document and export functions
 * directly, while the others go through DialogLauncher or StartListPreview as a user would. For
 * those, a ScopedModalAnswers has to exist with its file names queued before the call: it answers
 * the dialogs and records them as questions. The number and kind of these questions tell success,
 * cancelling and failure apart.
 */
#include "ControlsTestSupport.h"
#include "DialogLauncher.h"
#include "FakeEvent.h"
#include "ModalSeam.h"
#include "StartListDocument.h"
#include "StartListExport.h"
#include "StartListPreview.h"

#include <QAction>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::test::ReadBytes;
using kavro::testing::FakeClientSystem;

// The launcher shares the client with the test body, so a test can change the client's events or
// state after SetUp and the launcher meets the change on its next call.
class PrintExportTest : public kavro::testing::ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        kavro::testing::FillSmallEvent(client.events);
        launcher.SetClientSystem(&client);
    }
    // Collects the list anew from the client's events, the same data the launcher works on, so its
    // result can serve as the expected content of an export.
    StartList List() { return CollectStartList(client.events); }

    QTemporaryDir dir;
    FakeClientSystem client;
    DialogLauncher launcher;
};

TEST_F(PrintExportTest, DocumentListsRelayTeamsWithTheirLegsThenSprintRunners) {
    const QString text = StartListDocument(List())->toPlainText();
    const QStringList inOrder = {
        "Test Relay 2024", "Start list",     "Relay teams", "1 Forest Foxes",
        "Reid Samuel",     "山田 花子",      "Hall Brent",  "2 Hill \"Runners\", B",
        "Parker Jeffrey",  "Simmons Nicole", "(no runner)", "Sprint runners",
        "Collins",         "Jenkins Allison"};
    // Search position that moves past each part found, so the next part must come after it. If
    // "Test Relay 2024" is found at 0, "Start list" has to begin at 15 or later. A missing part
    // gives -1 and fails, but leaves the position alone, so the parts after it are still checked
    // fairly.
    qsizetype at = 0;
    for (const QString& part : inOrder) {
        const qsizetype found = text.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString() << " not after position " << at;
        if (found >= 0)
            at = found + part.size();
    }
}

TEST_F(PrintExportTest, HtmlEscapesEventAndRunnerTexts) {
    StartList list;
    list.eventName = QStringLiteral("<b>Cup</b> & more");
    StartListRunner runner;
    runner.number = 3;
    runner.name1 = QStringLiteral("<script>");
    list.sprintRunners.append(runner);
    // The markup must be missing from the HTML yet readable in the document's plain text below.
    // Together this shows that the texts were escaped and not dropped.
    const QString html = StartListHtml(list);
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Cup</b>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    const QString text = StartListDocument(list)->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Cup</b> & more")));
    EXPECT_TRUE(text.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(text.contains(QStringLiteral("Relay teams"))); // no teams, no relay part
}

TEST_F(PrintExportTest, PreviewSavesAPdfToTheChosenFile) {
    StartListPreview preview(StartListDocument(List()));
    // The action is found by its object name, so renaming it in the preview breaks this check.
    ASSERT_NE(preview.findChild<QAction*>(QStringLiteral("savePdf")), nullptr);
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    {
        // The block ends these answers before the second set further down begins, so the two
        // counts do not mix.
        kavro::ScopedModalAnswers answers;
        answers.QueueFileName(path);
        EXPECT_TRUE(preview.SavePdf());
        // A successful save asks for the file and adds no message of its own.
        ASSERT_EQ(answers.Questions().size(), 1u);
        EXPECT_EQ(answers.Questions().front().kind, ModalQuestion::Kind::SaveFile);
    }
    const QByteArray pdf = ReadBytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GT(pdf.size(), 1000);

    kavro::ScopedModalAnswers cancelled; // no file chosen: nothing written
    // SavePdf returns false for a cancelled choice as well as for a failed write. The number of
    // questions separates them: one here, two when the failure is reported.
    EXPECT_FALSE(preview.SavePdf());
    EXPECT_EQ(cancelled.Questions().size(), 1u);
}

TEST_F(PrintExportTest, PreviewReportsAPdfThatCannotBeWritten) {
    StartListPreview preview(StartListDocument(List()));
    kavro::ScopedModalAnswers answers;
    // The folders in this path do not exist, so the file cannot be opened for writing.
    answers.QueueFileName(dir.filePath(QStringLiteral("missing/folder/list.pdf")));
    EXPECT_FALSE(preview.SavePdf());
    ASSERT_EQ(answers.Questions().size(), 2u);
    EXPECT_EQ(answers.Questions().back().kind, ModalQuestion::Kind::Message);
}

TEST_F(PrintExportTest, ShowPrintOpensAModalPreviewOfTheStartList) {
    QString shownText;
    // Has to be registered before ShowPrint opens the preview. The text is taken while the preview
    // is open, and closing it lets the call return.
    kavro::testing::WhenModalOpens([&](QWidget* modal) {
        if (auto* preview = dynamic_cast<StartListPreview*>(modal))
            shownText = preview->Document().toPlainText();
        modal->close();
    });
    launcher.ShowPrint(QString(), QStringLiteral("start-list"));
    EXPECT_TRUE(shownText.contains(QStringLiteral("Simmons Nicole")));
    EXPECT_TRUE(shownText.contains(QStringLiteral("Jenkins Allison")));
}

TEST_F(PrintExportTest, ShowPrintOfAnUnknownListSaysSo) {
    kavro::ScopedModalAnswers answers;
    // A list name the launcher does not know leads to one message and no preview.
    launcher.ShowPrint(QString(), QStringLiteral("split-list"));
    ASSERT_EQ(answers.Questions().size(), 1u);
    EXPECT_EQ(answers.Questions().front().kind, ModalQuestion::Kind::Message);
}

TEST_F(PrintExportTest, ShowExportWritesTheFormatOfTheChosenName) {
    const QString csvPath = dir.filePath(QStringLiteral("start.csv"));
    const QString xmlPath = dir.filePath(QStringLiteral("start.xml"));
    // Each pass has its own answers, so the count of two, the file question and then the report,
    // starts afresh for either format.
    for (const QString& path : {csvPath, xmlPath}) {
        kavro::ScopedModalAnswers answers;
        answers.QueueFileName(path);
        launcher.ShowExport();
        ASSERT_EQ(answers.Questions().size(), 2u);
        EXPECT_EQ(answers.Questions().at(0).kind, ModalQuestion::Kind::SaveFile);
        EXPECT_EQ(answers.Questions().at(1).text, QStringLiteral("Written to %1.").arg(path));
    }
    // The CSV can be compared byte for byte with a list collected now. The XML is built with a
    // time passed in, so it is parsed and its elements are counted instead.
    EXPECT_EQ(ReadBytes(csvPath), StartListCsv(List()));
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(ReadBytes(xmlPath), true));
    EXPECT_EQ(xml.documentElement().localName(), QStringLiteral("StartList"));
    // Two teams with three places each make 6. The second team has a place without a runner, which
    // therefore still gets its element.
    EXPECT_EQ(xml.documentElement().elementsByTagName(QStringLiteral("TeamMemberStart")).size(), 6);
    EXPECT_EQ(xml.documentElement().elementsByTagName(QStringLiteral("PersonStart")).size(), 2);
}

TEST_F(PrintExportTest, ShowExportCancelledWritesNothing) {
    kavro::ScopedModalAnswers answers; // no file name queued: the choice is cancelled
    launcher.ShowExport();
    EXPECT_EQ(answers.Questions().size(), 1u);
    // The folder belongs to this test alone and was empty at the start, so a single stray file
    // would be noticed.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(PrintExportTest, ShowExportReportsAFileThatCannotBeWritten) {
    kavro::ScopedModalAnswers answers;
    answers.QueueFileName(dir.filePath(QStringLiteral("missing/start.csv")));
    launcher.ShowExport();
    ASSERT_EQ(answers.Questions().size(), 2u);
    // The second question is the report on the write; its warning icon sets it apart from the
    // message after a successful export.
    EXPECT_EQ(answers.Questions().at(1).icon, MessageIcon::Warning);
}

TEST_F(PrintExportTest, PrintAndExportNeedAConnection) {
    // Changed after the launcher got the client, so the launcher must look at the state when it is
    // called and not when it is attached.
    client.state = ClientSystem::kStateDisconnected;
    kavro::ScopedModalAnswers answers;
    answers.QueueFileName(dir.filePath(QStringLiteral("start.csv")));
    launcher.ShowExport();
    launcher.ShowPrint(QString(), QStringLiteral("start-list"));
    // One message for each of the two calls. ShowExport stops before its file question, so the
    // queued name is not used.
    ASSERT_EQ(answers.Questions().size(), 2u);
    for (const ModalQuestion& question : answers.Questions())
        EXPECT_EQ(question.text, QStringLiteral("Not connected."));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
} // namespace kavro::controls
