/*
 * Checks the window helpers for sizes, colours and beeps, and the seam through which questions to
 * the user reach an exchangeable handler. The Ask functions go to the handler in place; a
 * ScopedModalAnswers installs a scripted one while it lives, and the earlier one returns
 * afterwards. The beep count and the handler are shared by the whole process, so the tests reset
 * or restore them.
 */
#include "ModalSeam.h"
#include "WindowHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kavro;

TEST(WindowHelpers, TwipsFollowTheLogicalDpi) {
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // An inch has 1440 twips, so 1440 twips are as many pixels as the screen has per inch.
    EXPECT_EQ(TwipsToPixels(1440), qRound(dpi));
    EXPECT_EQ(TwipsToPixels(0), 0);
    EXPECT_EQ(TwipsToPixels(-1440), -qRound(dpi));
    const QRect r = TwipsRect(120, 240, 1440, 720);
    EXPECT_EQ(
        r, QRect(TwipsToPixels(120), TwipsToPixels(240), TwipsToPixels(1440), TwipsToPixels(720)));
}

TEST(WindowHelpers, OffscreenScreenIs96Dpi) {
    // The layouts of the window tests rely on this: 15 twips per pixel.
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
    EXPECT_EQ(TwipsToPixels(615), 41);
    // Rounds to the nearest pixel: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives 1.
    EXPECT_EQ(TwipsToPixels(7), 0);
    EXPECT_EQ(TwipsToPixels(8), 1);
    EXPECT_EQ(TwipsRect(15, 30, 1500, 3000), QRect(1, 2, 100, 200));
}

TEST(WindowHelpers, ColorFromBgrPutsRedInTheLowestByte) {
    struct Case {
        quint32 bgr;
        int r, g, b;
    };
    // 0x00C0E0FF has red FF in the low byte, then green E0 and blue C0. The last case fills the
    // top byte, which must not show in any channel.
    for (const Case& c :
         {Case{0x000000FFu, 255, 0, 0}, Case{0x0000FF00u, 0, 255, 0}, Case{0x00FF0000u, 0, 0, 255},
          Case{0x00C0E0FFu, 0xFF, 0xE0, 0xC0}, Case{0xFF123456u, 0x56, 0x34, 0x12}}) {
        const QColor color = ColorFromBgr(c.bgr);
        EXPECT_EQ(color.red(), c.r) << std::hex << c.bgr;
        EXPECT_EQ(color.green(), c.g) << std::hex << c.bgr;
        EXPECT_EQ(color.blue(), c.b) << std::hex << c.bgr;
        // The colour is opaque even where the top byte is zero.
        EXPECT_EQ(color.alpha(), 255);
    }
}

TEST(WindowHelpers, BeepsAreCounted) {
    // Earlier tests may have beeped, so counting starts from a known zero.
    ResetBeepCount();
    EXPECT_EQ(BeepCount(), 0);
    PlatformBeep();
    PlatformBeep();
    EXPECT_EQ(BeepCount(), 2);
    ResetBeepCount();
    EXPECT_EQ(BeepCount(), 0);
}

TEST(ModalSeam, ScriptedAnswersAreGivenInOrderAndRecorded) {
    ScopedModalAnswers answers;
    // Messages and inputs wait in separate queues: the second question below is an input and gets
    // "42", although a message answer was queued before it. A queued nullopt is a scripted cancel,
    // not a missing answer.
    answers.QueueMessage(MessageBoxResult::Yes)
        .QueueMessage(MessageBoxResult::Cancel)
        .QueueInput(QString("42"))
        .QueueInput(std::nullopt)
        .QueueFileName("/tmp/out.csv");

    EXPECT_EQ(
        AskMessage(nullptr, "Register?", "Kavro 2", MessageButtons::YesNo, MessageIcon::Question),
        MessageBoxResult::Yes);
    EXPECT_EQ(AskInput(nullptr, "Number", "Title", "7"), std::optional<QString>("42"));
    EXPECT_EQ(AskMessage(nullptr, "Sure?", "T", MessageButtons::OkCancel),
              MessageBoxResult::Cancel);
    EXPECT_EQ(AskInput(nullptr, "Again", "Title"), std::nullopt);
    EXPECT_EQ(AskSaveFileName(nullptr, "Export", "CSV (*.csv)", "teams.csv"), "/tmp/out.csv");

    const auto& q = answers.Questions();
    // Must hold before the indexing below. The questions are recorded in the order asked, across
    // all kinds.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].kind, ModalQuestion::Kind::Message);
    EXPECT_EQ(q[0].text, "Register?");
    EXPECT_EQ(q[0].title, "Kavro 2");
    EXPECT_EQ(q[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(q[0].icon, MessageIcon::Question);
    EXPECT_EQ(q[1].kind, ModalQuestion::Kind::Input);
    EXPECT_EQ(q[1].defaultValue, "7");
    EXPECT_EQ(q[4].kind, ModalQuestion::Kind::SaveFile);
    EXPECT_EQ(q[4].filter, "CSV (*.csv)");
    EXPECT_EQ(q[4].defaultValue, "teams.csv");
    // No question lacked an answer and no answer was left over.
    EXPECT_EQ(answers.UnansweredCount(), 0);
    EXPECT_EQ(answers.PendingCount(), 0);
}

TEST(ModalSeam, UnqueuedQuestionsGetTheCautiousAnswer) {
    ScopedModalAnswers answers;
    // With nothing queued, the reply is the one that declines: No or Cancel where offered, Ok
    // where it is the only button, otherwise no value or an empty name. Each such question is
    // counted.
    EXPECT_EQ(AskMessage(nullptr, "a", "t", MessageButtons::YesNo), MessageBoxResult::No);
    EXPECT_EQ(AskMessage(nullptr, "b", "t", MessageButtons::OkCancel), MessageBoxResult::Cancel);
    EXPECT_EQ(AskMessage(nullptr, "c", "t", MessageButtons::Ok), MessageBoxResult::Ok);
    EXPECT_EQ(AskInput(nullptr, "p", "t"), std::nullopt);
    EXPECT_EQ(AskOpenFileName(nullptr, "open", "*.dat"), QString());
    EXPECT_EQ(answers.UnansweredCount(), 5);
}

namespace {
// Its answers differ from the cautious ones, Yes instead of No and "open" instead of an empty
// name, so a test can tell which handler replied.
class FixedHandler : public ModalHandler {
public:
    MessageBoxResult Message(QWidget*, const QString&, const QString&, MessageButtons,
                             MessageIcon) override {
        return MessageBoxResult::Yes;
    }
    std::optional<QString> Input(QWidget*, const QString&, const QString&,
                                 const QString&) override {
        return QString("fixed");
    }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&,
                         QString*) override {
        return "save";
    }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return "open";
    }
};
} // namespace

TEST(ModalSeam, GuardsNestAndRestoreThePreviousHandler) {
    // SetHandler takes ownership of the new handler and hands back the one it replaces.
    auto before = ModalSeam::SetHandler(std::make_unique<FixedHandler>());
    EXPECT_EQ(before, nullptr); // the default dialogs were in use
    {
        ScopedModalAnswers answers;
        answers.QueueFileName("scripted");
        EXPECT_EQ(AskOpenFileName(nullptr, "c", "f"), "scripted");
    }
    // The guard's scope has ended, so the fixed handler answers again.
    EXPECT_EQ(AskOpenFileName(nullptr, "c", "f"), "open");
    EXPECT_EQ(AskInput(nullptr, "p", "t"), std::optional<QString>("fixed"));
    // Null brings back the default dialogs, so the fixed handler does not stay for later tests.
    auto fixed = ModalSeam::SetHandler(nullptr);
    EXPECT_NE(fixed, nullptr);
}
