// The station's command line: the event of each row (--foot, --score), and
// /noauto, read through the client library's options.

#include "EventInfo.h"
#include "EventSystem.h"
#include "StationTestSupport.h"
#include "basCardpair.h"
#include "impl/ClientSystemImpl.h"

#include <QLabel>
#include <QPushButton>

namespace kavro::test {
namespace {

TEST(StationCommandLineTest, ReadsTheEventOfEachRow) {
    struct Case {
        const char* commandLine;
        const char* foot;
        const char* score;
        bool noAuto;
        QStringList unknown;
    };
    const std::vector<Case> cases = {
        {"", "", "", false, {}},
        {"--foot /e/foot.kavro --score /e/score.kavro",
         "/e/foot.kavro",
         "/e/score.kavro",
         false,
         {}},
        {"--foot=/e/f.kavro /score:\"/my events/s.kavro\" /noauto",
         "/e/f.kavro",
         "/my events/s.kavro",
         true,
         {}},
        {"/FOOT:postgresql://kavro@srv/foot", "postgresql://kavro@srv/foot", "", false, {}},
        {"--score", "", "", false, {"--score"}}, // no event follows
        // The desk's option names one event; the station has two.
        {"--server=/e/relay.kavro", "", "", false, {"--server"}},
        {"--foots /a.kavro -reverse", "", "", false, {"--foots", "/a.kavro", "-reverse"}},
        // A lone /d is the text resources' own.
        {"/d", "", "", false, {}},
    };
    for (const Case& c : cases) {
        const basCardpair::CommandLine read =
            basCardpair::ReadCommandLine(QString::fromUtf8(c.commandLine));
        EXPECT_EQ(read.footEvent, QString::fromUtf8(c.foot)) << c.commandLine;
        EXPECT_EQ(read.scoreEvent, QString::fromUtf8(c.score)) << c.commandLine;
        EXPECT_EQ(read.noAutoConnect, c.noAuto) << c.commandLine;
        EXPECT_EQ(read.unknownWords, c.unknown) << c.commandLine;
    }
}

QString LocationOf(ClientSystem* client) {
    return static_cast<client::ClientSystemImpl*>(client)->EventLocation();
}

// The fixture's window connects by itself; these start windows of their own.
class StationStartEventsTest : public StationTest {
protected:
    void SetUp() override {
        StationTest::SetUp();
        window_.reset();
    }
};

TEST_F(StationStartEventsTest, NamedEventsAreConnectedAtStart) {
    window_ = std::make_unique<frmCardpairMain>();
    window_->SetStartEvents(footPath_, scorePath_, true);
    window_->Init();
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return window_->Client1()->State() == ClientSystem::kStateConnected &&
               window_->Client2()->State() == ClientSystem::kStateConnected;
    }));
    EXPECT_EQ(LocationOf(window_->Client1()), footPath_);
    EXPECT_EQ(LocationOf(window_->Client2()), scorePath_);
    EXPECT_EQ(window_->lblEventName[1]->text(), QStringLiteral("foot.kavro"));
    EXPECT_EQ(window_->lblEventName[2]->text(), QStringLiteral("score.kavro"));
}

TEST_F(StationStartEventsTest, WithNoAutoTheFirstConnectOpensTheNamedEvent) {
    window_ = std::make_unique<frmCardpairMain>();
    window_->SetStartEvents(footPath_, QString(), false);
    window_->Init();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->cmdConnect[1]->isEnabled(); }));
    QTest::qWait(100);
    EXPECT_EQ(window_->Client1()->State(), ClientSystem::kStateDisconnected);
    window_->cmdConnect[1]->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window_->Client1()->State() == ClientSystem::kStateConnected; }));
    EXPECT_EQ(LocationOf(window_->Client1()), footPath_);
    // Connect again after a disconnect: the same event.
    window_->cmdDisconnect[1]->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->cmdConnect[1]->isEnabled(); }));
    window_->cmdConnect[1]->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window_->Client1()->State() == ClientSystem::kStateConnected; }));
    EXPECT_EQ(LocationOf(window_->Client1()), footPath_);
    // The Score-O row has no event named: it stays as it was.
    EXPECT_EQ(window_->Client2()->State(), ClientSystem::kStateDisconnected);
}

} // namespace
} // namespace kavro::test
