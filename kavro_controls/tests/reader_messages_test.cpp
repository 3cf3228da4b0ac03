// What reader problems say: every one has its text in both language files
// (the Japanese one in Japanese) and an English line for the event tool, and
// each names the card, or the packet of a card message whose card is not
// known, or the device.

#include "ControlsTestSupport.h"
#include "ReaderMessages.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

// Works on the language files from the source tree and not on texts written by the test, so a
// missing or untranslated entry in them fails here.
class ReaderMessagesTest : public kavro::testing::ControlsFixture {
protected:
    // Loads the texts of one language. KAVRO_LANGUAGE_SOURCES must be a string literal, since it
    // is joined to the file name at compile time. The ASSERT leaves just this function; the caller
    // goes on with the texts loaded before.
    static void UseLanguage(const char* language) {
        QFile file(QStringLiteral(KAVRO_LANGUAGE_SOURCES "/resource-%1.txt").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        LoadTextResourceLines(QString::fromUtf8(file.readAll()).split(u'\n'));
    }
};

// True from the first character at U+3040 or above, where hiragana begins; katakana and kanji lie
// higher. Japanese punctuation such as U+3002 lies below, so it does not count on its own.
bool HasJapanese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x3040)
            return true;
    return false;
}

TEST_F(ReaderMessagesTest, EveryProblemInBothLanguagesAndInEnglishForTheTool) {
    using Kind = ReaderPortFault::Kind;
    using reader::ReadFault;
    const QString device = QStringLiteral("/dev/ttyUSB3");
    // Builds the message of a port fault on the device. The 2 is the reader type that the last
    // check of this test finds in the English text.
    const auto port = [&](Kind kind,
                          reader::StationFault station = reader::StationFault::NoAnswer) {
        ReaderPortFault fault{kind, device, QStringLiteral("dialout")};
        fault.stationFault = station;
        return PortFaultMessage(fault, 2);
    };
    struct Case {
        ReaderMessage message;
        QString names; // what the texts name
    };
    // Card number 0 stands for a card that is not known: with packet "18" the text must name 18.
    // With card 70001 and the same packet it must name the card.
    const Case cases[] = {
        {port(Kind::Missing), device},
        {port(Kind::NoPermission), device},
        {port(Kind::Busy), device},
        {port(Kind::OpenFailed), device},
        {port(Kind::Unplugged), device},
        {port(Kind::Station, reader::StationFault::NoAnswer), device},
        {port(Kind::Station, reader::StationFault::NotReadOut), device},
        {port(Kind::Station, reader::StationFault::NotExtended), device},
        {ReadFaultMessage(500123, ReadFault::CardRemoved, {}), "500123"},
        {ReadFaultMessage(500123, ReadFault::NoReply, {}), "500123"},
        {ReadFaultMessage(500123, ReadFault::Refused, {}), "500123"},
        {ReadFaultMessage(500123, ReadFault::UnsupportedCard, "type 6"), "500123"},
        {ReadFaultMessage(500123, ReadFault::BadCardData, {}), "500123"},
        {ReadFaultMessage(500123, ReadFault::DamagedReply, {}), "500123"},
        {ReadFaultMessage(70001, ReadFault::NotFetched, "18"), "70001"},
        {ReadFaultMessage(0, ReadFault::NotFetched, "18"), "18"},
        {RetryMessage(500123, {}), "500123"},
        {RetryMessage(70001, "18"), "70001"},
        {RetryMessage(0, "18"), "18"},
    };
    // The cases are built once, before a language is loaded, and serve both: the text is looked up
    // when LocalText is called.
    for (const char* language : {"en", "ja"}) {
        UseLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message.key.toStdString());
            const QString local = LocalText(c.message);
            EXPECT_TRUE(local.contains(c.names)) << local.toStdString();
            // A percent sign left over means a placeholder was not filled. For the same reason the
            // language texts cannot contain a literal one.
            EXPECT_FALSE(local.contains(u'%')) << local.toStdString();
            // Works in both directions: a Japanese text without Japanese characters fails, and so
            // does an English one that has them.
            EXPECT_EQ(HasJapanese(local), language == QLatin1String("ja")) << local.toStdString();
        }
    }
    // Runs with the Japanese texts still loaded, so the English line must not depend on the
    // current language.
    for (const Case& c : cases) {
        const QString english = EnglishText(c.message);
        EXPECT_TRUE(english.contains(c.names)) << english.toStdString();
        // The event tool needs its message on a single line, so a line break is an error here,
        // though not in the local texts above.
        EXPECT_FALSE(english.contains(u'\n')) << english.toStdString();
        EXPECT_FALSE(HasJapanese(english)) << english.toStdString();
    }
    // The tool names the reader type and the speeds it tried.
    EXPECT_EQ(EnglishText(port(Kind::Station)),
              QStringLiteral("no reader of type 2 answers on %1 (tried 38400 and 4800 baud)")
                  .arg(device));
}

} // namespace
} // namespace kavro::controls
