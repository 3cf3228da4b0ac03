// The client settings file: what is understood, that a change touches one
// line only, and that a file that is not understood is never written.

#include "ClientTestSupport.h"
#include "settings/ClientSettings.h"
#include "settings/ClientSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <sys/stat.h>

namespace kavro::client::test {
namespace {

// Tests the settings on two levels: ClientSettingsFile, which parses and edits bytes in memory,
// and ClientSettings, which works on the file on disk. The first tests send bytes through Parse,
// SetValue and ToBytes and compare the outcome byte by byte, so a stray change to a line end, a
// comment or the byte-order mark shows. The fixture at the end puts files of another encoding or
// type at the settings path and checks that writing is refused and reading gives an empty value.
QByteArray Utf16(const QString& text) {
    QStringEncoder encoder(QStringConverter::Utf16LE);
    // The encoder writes no byte-order mark unless asked to, so the two bytes are put in front by
    // hand.
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
}

TEST(ClientSettingsFileTest, AChangeRewritesOneLineAndKeepsEveryOtherByte) {
    struct Case {
        const char* label;
        QByteArray before;
        QByteArray after; // with [RelayEntry] Event=/new.kavro
    };
    // Only the line of the key is written anew, without the spaces around "=" but with its own
    // line end: "Event = /old.kavro\r\n" becomes "Event=/new.kavro\r\n". A last line without a
    // line break gets one before a group is added behind it.
    const Case cases[] = {
        {"the key is replaced where it stands",
         "; hand-made\r\n[Client]\r\nTerminalName=DESK-1\r\n\r\n[RelayEntry]\r\nEvent = "
         "/old.kavro\r\n"
         "Other=1\r\n",
         "; "
         "hand-made\r\n[Client]\r\nTerminalName=DESK-1\r\n\r\n[RelayEntry]\r\nEvent=/new.kavro\r\n"
         "Other=1\r\n"},
        {"the last of two lines counts", "[RelayEntry]\nEvent=/a\nEvent=/b\n",
         "[RelayEntry]\nEvent=/a\nEvent=/new.kavro\n"},
        {"a missing key goes after the group's last entry",
         "[RelayEntry]\nTerminalName=X\n\n# notes\n[CardpairFoot]\nEvent=/foot\n",
         "[RelayEntry]\nTerminalName=X\nEvent=/new.kavro\n\n# "
         "notes\n[CardpairFoot]\nEvent=/foot\n"},
        {"a missing group is added at the end", "[Client]\nTerminalName=X",
         "[Client]\nTerminalName=X\n\n[RelayEntry]\nEvent=/new.kavro\n"},
        {"an empty file", "", "[RelayEntry]\nEvent=/new.kavro\n"},
        {"the byte-order mark stays", "\xEF\xBB\xBF[RelayEntry]\nEvent=/\xC3\xA9\n",
         "\xEF\xBB\xBF[RelayEntry]\nEvent=/new.kavro\n"},
    };
    for (const Case& c : cases) {
        ClientSettingsFile file;
        QString error;
        ASSERT_TRUE(file.Parse(c.before, &error)) << c.label << ": " << error.toStdString();
        EXPECT_EQ(file.ToBytes(), c.before) << c.label; // read and written back unchanged
        ASSERT_TRUE(file.SetValue(QStringLiteral("RelayEntry"), QStringLiteral("Event"),
                                  QStringLiteral("/new.kavro"), &error));
        EXPECT_EQ(file.ToBytes(), c.after) << c.label;
    }
}

TEST(ClientSettingsFileTest, ValuesAreReadAsWritten) {
    ClientSettingsFile file;
    QString error;
    ASSERT_TRUE(
        file.Parse("Loose=1\n[A]\nK = plain value ; with semicolon\nQ=\"  quoted \\\"x\\\" \"\n"
                   "[A]\nLate=yes\n",
                   &error));
    // A semicolon inside a value does not begin a comment.
    EXPECT_EQ(file.Value("A", "K"), QStringLiteral("plain value ; with semicolon"));
    // Quotes keep the outer spaces, and \" inside them stands for a quote.
    EXPECT_EQ(file.Value("A", "Q"), QStringLiteral("  quoted \"x\" "));
    // The second [A] continues the first instead of replacing it, since K and Q are still found.
    EXPECT_EQ(file.Value("A", "Late"), QStringLiteral("yes"));
    // A key before the first header belongs to the group with the empty name. Looked up in A it is
    // nullopt, which differs from a key with an empty value.
    EXPECT_EQ(file.Value("A", "Loose"), std::nullopt);
    EXPECT_EQ(file.Value("", "Loose"), QStringLiteral("1"));
    // Values that could change if they were written bare: outer spaces, quotes, a backslash,
    // nothing at all. A second object parses the bytes, so the check does not rest on what the
    // first one remembers.
    for (const QString& value : {QStringLiteral(" padded "), QStringLiteral("\"quoted\""),
                                 QStringLiteral("back\\slash"), QString()}) {
        ASSERT_TRUE(file.SetValue("B", "V", value, &error));
        ClientSettingsFile again;
        ASSERT_TRUE(again.Parse(file.ToBytes(), &error)) << error.toStdString();
        EXPECT_EQ(again.Value("B", "V"), value);
    }
    // None of these could be read back as given. For example, key "a=b" with value "x" would give
    // the line "a=b=x", the same as key "a" with value "b=x". The empty group can be read, as
    // Loose shows, but not set here.
    for (const auto& [group, key, value] :
         {std::tuple{"B", "V", "two\nlines"}, std::tuple{"B", "", "x"}, std::tuple{"B", "a=b", "x"},
          std::tuple{"B]", "V", "x"}, std::tuple{"", "V", "x"}}) {
        // Taken anew for each case, to show that a refusal leaves the content alone.
        const QByteArray before = file.ToBytes();
        EXPECT_FALSE(file.SetValue(group, key, value, &error)) << group << key;
        EXPECT_EQ(file.ToBytes(), before);
    }
}

TEST(ClientSettingsFileTest, FilesThatAreNotUnderstoodAreRefusedWithTheReason) {
    struct Case {
        QByteArray bytes;
        const char* reason;
    };
    // The length 10 is passed because the text holds a zero byte: 4 bytes for the header line, 3
    // for "K=a", the zero, then "b" and the line break. Without it the array would end after 7
    // bytes. Lines are counted from 1 in the reasons.
    const Case cases[] = {
        {Utf16("[Other]\r\nEvent=/theirs.kavro\r\n"), "UTF-16"},
        {"[RelayEntry]\nEvent=/a\njunk line\n", "line 3 is neither"},
        {"[RelayEntry]\n=value\n", "line 2 has no key"},
        {"[RelayEntry]\nEvent=/caf\xE9\n", "not UTF-8"},
        {QByteArray("[A]\nK=a\0b\n", 10), "line 2 holds control characters"},
        // A second byte-order mark is a character of the first line, which
        // would be lost if the file were rewritten (found by fuzzing).
        {"\xEF\xBB\xBF\xEF\xBB\xBF[A]\nK=v\n", "line 1 is neither"},
    };
    for (const Case& c : cases) {
        ClientSettingsFile file;
        QString error;
        EXPECT_FALSE(file.Parse(c.bytes, &error)) << c.reason;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

class ClientSettingsTest : public ClientTest {
protected:
    QString SettingsPath() const { return Path(QStringLiteral("config/Kavro2/KavroClient.ini")); }
    void WriteSettings(const QByteArray& bytes) {
        // Opening a QFile does not create missing folders.
        QDir().mkpath(Path(QStringLiteral("config/Kavro2")));
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray ReadSettings() const {
        QFile file(SettingsPath());
        // Keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(ClientSettingsTest, SetValueChangesTheFileOnlyWhenItUnderstandsIt) {
    // Checked before the first write: if the client looked elsewhere, the calls below would change
    // some other settings file.
    EXPECT_EQ(ClientSettings::FilePath(), SettingsPath());
    QString error;
    ASSERT_TRUE(ClientSettings::SetValue("RelayEntry", "Event", "/a b,c.kavro", &error))
        << error.toStdString();
    // The space and the comma in the value need no quotes.
    EXPECT_EQ(ReadSettings(), QByteArray("[RelayEntry]\nEvent=/a b,c.kavro\n"));
    EXPECT_EQ(ClientSettings::Value("RelayEntry", "Event"), QStringLiteral("/a b,c.kavro"));
    // An empty group is accepted here, although ClientSettingsFile refuses one. The name is then
    // found for RelayEntry, which has no TerminalName of its own.
    ASSERT_TRUE(ClientSettings::SetValue(QString(), "TerminalName", "DESK-2", &error));
    EXPECT_EQ(ClientSettings::TerminalName("RelayEntry"), QStringLiteral("DESK-2"));

    const QByteArray foreign = Utf16("[CardpairFoot]\r\nEvent=/theirs.kavro\r\n");
    WriteSettings(foreign);
    EXPECT_FALSE(ClientSettings::SetValue("RelayEntry", "Event", "/mine.kavro", &error));
    EXPECT_TRUE(error.contains("was left as it is")) << error.toStdString();
    EXPECT_TRUE(error.contains("UTF-16")) << error.toStdString();
    EXPECT_EQ(ReadSettings(), foreign);
    // A file that is not understood reads as if it held no value, even for a key that stands in
    // it.
    EXPECT_EQ(ClientSettings::Value("CardpairFoot", "Event"), QString());

    // A settings file that is a folder or a pipe is refused, not replaced.
    QFile::remove(SettingsPath());
    // The old file had to be removed first, as mkfifo fails on an existing path. Opening a pipe
    // for reading normally blocks until a writer comes, so code that simply opened it would hang
    // the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(SettingsPath()).constData(), 0600), 0);
    EXPECT_FALSE(ClientSettings::SetValue("RelayEntry", "Event", "/mine.kavro", &error));
    EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
    EXPECT_EQ(ClientSettings::Value("RelayEntry", "Event"), QString()); // and read without waiting
}

} // namespace
} // namespace kavro::client::test
