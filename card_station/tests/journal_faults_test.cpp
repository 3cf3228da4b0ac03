// The station's journal is never silently absent: a damaged file is moved
// aside and a new one started, a journal that cannot be written goes on in
// memory (and says so in the window), a full disk keeps every readout and
// does not spin, and a readout waiting for the official's choice of event is
// journalled before the question.

#include "ModalSeam.h"
#include "SmallDisk.h"
#include "StationTestSupport.h"
#include "TextResources.h"
#include "ctlExtScoreCardReader.h"
#include "frmSelectEvent.h"
#include "store/CardStore.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace kavro::test {
namespace {

constexpr int kWaitMs = 20000;

CardRecordPtr Record(int card) {
    return StationTest::Readout(0, card)->Kind0Record();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(JournalFaultsTest, AFileThatIsNoJournalIsMovedAsideAndANewOneStarted) {
    QTemporaryDir dir;
    // A journal with two pending readouts, then cut short.
    const QString whole = dir.filePath(QStringLiteral("whole.sqlite"));
    {
        ReadoutJournal journal;
        QString error;
        ASSERT_TRUE(journal.Open(whole, &error)) << error.toStdString();
        for (int card : {101, 102})
            ASSERT_NE(journal.Record(*Record(card), StationEvent::Score, QString(), true, &error),
                      0);
    }
    const QByteArray journalBytes = ReadBytes(whole);
    ASSERT_GT(journalBytes.size(), 4096);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"garbage", QByteArray(8192, '\x5a')},
        {"cut short", journalBytes.left(journalBytes.size() / 2 + 100)},
        {"not a database", QByteArray("SQLite format 3\0 but nothing more of one", 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("%1.sqlite").arg(c.what));
        ASSERT_NO_FATAL_FAILURE(WriteBytes(path, c.bytes));
        ReadoutJournal journal;
        QString error;
        ASSERT_TRUE(journal.Open(path, &error)) << error.toStdString();
        EXPECT_TRUE(journal.OnDisk());
        ASSERT_FALSE(journal.MovedAside().isEmpty());
        EXPECT_EQ(ReadBytes(journal.MovedAside()), c.bytes); // kept for inspection
        // The new journal works, and is a file of its own.
        EXPECT_NE(journal.Record(*Record(103), StationEvent::Score, QString(), true, &error), 0);
        EXPECT_GE(journal.PendingCount(), 1);
        EXPECT_TRUE(QFile::exists(path));
    }
}

TEST(JournalFaultsTest, AJournalThatCannotBeWrittenKeepsEveryReadoutInMemory) {
    QTemporaryDir dir;
    // A folder that cannot be made (a file stands where it would be), which
    // holds for every user, root included.
    ASSERT_NO_FATAL_FAILURE(WriteBytes(dir.filePath(QStringLiteral("not-a-folder")), "x"));
    const QString path = dir.filePath(QStringLiteral("not-a-folder/journal.sqlite"));
    ReadoutJournal journal;
    QString error;
    EXPECT_FALSE(journal.Open(path, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(journal.IsOpen());
    EXPECT_FALSE(journal.OnDisk());
    EXPECT_TRUE(journal.Problem().contains(QStringLiteral("memory")))
        << journal.Problem().toStdString();
    qint64 first = 0;
    for (int card : {201, 202, 203}) {
        const qint64 seq =
            journal.Record(*Record(card), StationEvent::Score, QString(), true, &error);
        ASSERT_NE(seq, 0) << error.toStdString();
        first = first ? first : seq;
    }
    EXPECT_EQ(journal.PendingCount(), 3);
    ASSERT_TRUE(journal.MarkRegistered(first, &error));
    EXPECT_EQ(journal.PendingCount(), 2);
    EXPECT_EQ(journal.Pending(StationEvent::Score, QString()).size(), 2);
}

TEST(JournalFaultsTest, AFullDiskKeepsReadoutsInMemoryAndTheyGoBackToTheFile) {
    QTemporaryDir dir;
    SmallDisk disk(dir.filePath(QStringLiteral("disk")), 512);
    if (!disk.Mounted())
        GTEST_SKIP() << SmallDisk::kCannotMount;
    const QString path = disk.Path(QStringLiteral("journal.sqlite"));
    ReadoutJournal journal;
    QString error;
    ASSERT_TRUE(journal.Open(path, &error)) << error.toStdString();
    const qint64 before =
        journal.Record(*Record(300), StationEvent::Foot, QString(), false, &error);
    ASSERT_NE(before, 0);
    ASSERT_TRUE(disk.Fill());

    // Four cards and a registration mark while the disk is full.
    for (int card : {301, 302, 303, 304})
        ASSERT_NE(journal.Record(*Record(card), StationEvent::Foot, QString(), false, &error), 0)
            << error.toStdString();
    EXPECT_FALSE(journal.OnDisk());
    EXPECT_FALSE(journal.Problem().isEmpty());
    ASSERT_TRUE(journal.MarkRegistered(before, &error)) << error.toStdString();
    EXPECT_EQ(journal.PendingCount(), 4);

    // Room again: the next write brings everything back to the file.
    disk.Free();
    QTest::qWait(5500); // the journal tries its file again every few seconds
    ASSERT_NE(journal.Record(*Record(305), StationEvent::Foot, QString(), false, &error), 0);
    EXPECT_TRUE(journal.OnDisk()) << journal.Problem().toStdString();
    ReadoutJournal reopened;
    ASSERT_TRUE(reopened.Open(path, &error)) << error.toStdString();
    EXPECT_EQ(reopened.PendingCount(), 5);
    EXPECT_FALSE(reopened.Entry(before)->pending);
}

class JournalWindowTest : public StationTest {
protected:
    void SetUp() override {
        LoadTextResourceLines({QStringLiteral("RES_SCORE_PENDING_COUNT\tpending: %1"),
                               QStringLiteral("RES_SCORE_JOURNAL_MEMORY\tmemory only: %1")});
        StationTest::SetUp();
    }
    void TearDown() override {
        StationTest::TearDown();
        ResetTextResourcesForTest();
    }
    QList<frmSelectEvent*> OpenChoices() { return window_->OpenChoices(); }
};

TEST_F(JournalWindowTest, AJournalInMemoryIsSaidInTheWindowAtAllTimes) {
    ASSERT_NO_FATAL_FAILURE(WriteBytes(dir_.filePath(QStringLiteral("blocked")), "x"));
    QString error;
    EXPECT_FALSE(window_->pnlScoreReader->OpenJournal(
        dir_.filePath(QStringLiteral("blocked/journal.sqlite")), &error));
    ASSERT_TRUE(window_->lblPending->isVisibleTo(window_.get()));
    EXPECT_EQ(window_->lblPending->text(), QStringLiteral("memory only: 0"));
    EXPECT_TRUE(window_->lblPending->toolTip().contains(QStringLiteral("memory")));

    window_->Client2()->Disconnect();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->Client2()->State() == 0; }));
    window_->pnlScoreReader->GotCardData(Readout(0, 200));
    EXPECT_EQ(window_->lblPending->text(), QStringLiteral("memory only: 1"));
}

TEST_F(JournalWindowTest, AReadoutWaitingForItsEventIsJournalledAndAskedForAgainAfterARestart) {
    window_->ManageCardData(Readout(0, 400), 0);
    ASSERT_EQ(OpenChoices().size(), 1);
    EXPECT_EQ(window_->pnlScoreReader->Journal().PendingCount(), 1);
    EXPECT_EQ(window_->lblPending->text(), QStringLiteral("pending: 1"));

    // The station ends with the question open; the next one asks again.
    window_.reset();
    window_ = std::make_unique<frmCardpairMain>();
    window_->Init();
    window_->Client2()->Connect(scorePath_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->Client2()->State() == 2; }));
    const QList<frmSelectEvent*> asked = OpenChoices();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0]->lblCardNumber->text().contains(QStringLiteral("400")));
    asked[0]->optType[2]->setChecked(true);
    asked[0]->cmdOK->click();

    // Taken up by the Score-O side: one entry, stored once.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window_->pnlScoreReader->Journal().PendingCount() == 0; }, kWaitMs));
    EXPECT_EQ(window_->pnlScoreReader->Journal().All().size(), 1);
    QString error;
    auto cards = client::CardStore::Open(scorePath_, &error);
    QList<client::StoredReadout> readouts;
    ASSERT_TRUE(cards && cards->ReadReadouts(0, &readouts, &error)) << error.toStdString();
    ASSERT_EQ(readouts.size(), 1);
    EXPECT_EQ(readouts[0].values.cardNumber, 400);
}

} // namespace
} // namespace kavro::test
