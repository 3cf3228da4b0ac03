// Files from outside: only regular files are read, each kind within its size
// limit, without ever waiting on a pipe; the files read at start skip what
// is refused; imported text is decoded only where an encoding reads it
// cleanly; byte-order marks are recognised in one place.

#include "AnsiCodePage.h"
#include "CommonTestSupport.h"
#include "InputFile.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kavro;
using namespace kavro::test;

namespace {

constexpr InputFileKind kSmallFile{"a test file", 1024};

class InputFiles : public CommonStateFixture {
protected:
    QString Make(const QString& name, const QByteArray& bytes) {
        const QString path = Root() + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    QString MakeFifo(const QString& name) {
        const QString path = Root() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    QString MakeSparse(const QString& name, qint64 size) {
        const QString path = Root() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }
};

} // namespace

TEST_F(InputFiles, OnlyRegularFilesAreReadAndNothingWaitsOnAPipe) {
    const QString regular = Make("list.txt", "No\r\n1\r\n");
    ASSERT_TRUE(QFile::link(regular, Root() + "/link.txt"));
    ASSERT_TRUE(QFile::link("/dev/zero", Root() + "/zero-link"));
    QDir().mkpath(Root() + "/folder");
    struct Case {
        QString path;
        const char* reason; // "" when the file is read
    };
    const Case cases[] = {
        {regular, ""},
        {Root() + "/link.txt", ""},
        {MakeFifo("pipe"), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {Root() + "/zero-link", "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {Root() + "/folder", "is a folder"},
        {Root() + "/missing.txt", "cannot be read"},
        {"", "empty file name"},
    };
    for (const Case& c : cases) {
        QByteArray content = "stale";
        QString error;
        QElapsedTimer clock;
        clock.start();
        const bool read = ReadInputFile(c.path, kEntryListFile, &content, &error);
        EXPECT_LT(clock.elapsed(), 5000) << c.path.toStdString();
        EXPECT_EQ(read, *c.reason == 0) << c.path.toStdString();
        if (read) {
            EXPECT_EQ(content, QByteArray("No\r\n1\r\n"));
            continue;
        }
        EXPECT_TRUE(content.isEmpty());
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_TRUE(error.startsWith(c.path)) << error.toStdString();
        EXPECT_FALSE(error.contains('\n'));
    }
}

TEST_F(InputFiles, EachKindHasItsSizeLimit) {
    QString error;
    QByteArray content;
    EXPECT_TRUE(ReadInputFile(Make("exact", QByteArray(1024, 'x')), kSmallFile, &content, &error));
    EXPECT_EQ(content.size(), 1024);
    EXPECT_FALSE(ReadInputFile(Make("over", QByteArray(1025, 'x')), kSmallFile, &content, &error));
    EXPECT_TRUE(content.isEmpty());
    EXPECT_EQ(error, Root() + "/over is larger than 1 KiB, the limit for a test file");

    // The limit is checked before anything is read: a sparse file of 300 MiB
    // is refused at once as an entry list.
    const QString huge = MakeSparse("huge.dat", 300 * kMebibyte);
    EXPECT_FALSE(ReadInputFile(huge, kEntryListFile, &content, &error));
    EXPECT_EQ(error, huge + " is larger than 256 MiB, the limit for an entry list");
    EXPECT_EQ(SizeLimitText(16 * kMebibyte), "16 MiB");
    EXPECT_EQ(SizeLimitText(1000), "1000 bytes");
}

TEST_F(InputFiles, FilesReadAtStartThatAreNotRegularAreSkipped) {
    // A pipe named like the settings file is taken as present but never read
    // (nothing would ever be written into it): the start goes on without it.
    MakeFifo("inst/bin/Kavro2.ini");
    LoadCommonSettings();
    EXPECT_EQ(AppBaseFolder(), ExeFolder() + "/");
    EXPECT_EQ(CurrentLanguage(), "");

    ResetCommonSettingsForTest();
    ResetTextResourcesForTest();
    QFile::remove(ExeFolder() + "/Kavro2.ini");
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=en"});
    WriteCrLf(ExeFolder() + "/resource-en.txt", {"RES_A\tfrom the language file"});
    const QByteArray xml = "<kavro><resource languageCode=\"en\"><string key=\"RES_B\" "
                           "value=\"from xml\"/></resource></kavro>";
    WriteBytes(ExeFolder() + "/Resource/b.xml", xml);
    MakeSparse("inst/bin/Resource/c.xml", 17 * kMebibyte); // over the XML limit
    EXPECT_EQ(ResourceText("RES_A"), "from the language file");
    EXPECT_EQ(ResourceText("RES_B"), "from xml");
    ReadXmlTextResourceFile(MakeFifo("pipe.xml"), true); // returns at once
    EXPECT_EQ(ResourceText("RES_B"), "from xml");

    // A language file that is a pipe gives no table, as a missing one does.
    ResetCommonSettingsForTest();
    ResetTextResourcesForTest();
    QFile::remove(ExeFolder() + "/resource-en.txt");
    MakeFifo("inst/bin/resource-en.txt");
    EXPECT_EQ(ResourceText("RES_A"), "");
}

TEST(ByteOrderMarks, RecognisedInOnePlace) {
    struct Case {
        QByteArray bytes;
        std::optional<QStringConverter::Encoding> encoding;
        qsizetype length;
    };
    const Case cases[] = {
        {QByteArray("\xFF\xFE"
                    "a\0",
                    4),
         QStringConverter::Utf16LE, 2},
        {"\xEF\xBB\xBFtext", QStringConverter::Utf8, 3},
        {"\xEF\xBB", std::nullopt, 0},
        {"\xFE\xFF", std::nullopt, 0}, // big-endian UTF-16 is not read
        {"plain", std::nullopt, 0},
        {QByteArray(), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto mark = DetectByteOrderMark(c.bytes);
        ASSERT_EQ(mark.has_value(), c.encoding.has_value()) << c.bytes.toHex().constData();
        if (mark) {
            EXPECT_EQ(mark->encoding, *c.encoding);
            EXPECT_EQ(mark->length, c.length);
        }
    }
}

TEST(AnsiCodePage, ImportedTextIsDecodedOnlyWhereItReadsCleanly) {
    struct Case {
        const char* codePage; // KAVRO_ANSI_CODEPAGE, "" for none
        QByteArray bytes;
        const char* encoding; // "" when refused
        QString text;
    };
    const QString japanese = QString::fromUtf8("山田 太郎,京都");
    const Case cases[] = {
        {"", QString::fromUtf8("Müller").toUtf8(), "UTF-8", QString::fromUtf8("Müller")},
        {"", "M\xFCller", "windows-1252", QString::fromUtf8("Müller")},
        {"", Encoded("CP932", japanese), "CP932", japanese},
        // Not CP932, and 0x81 is no character of windows-1252.
        {"", "M\xFC\x81ller", "", QString()},
        {"", QByteArray("a\0b", 3), "", QString()}, // control characters
        {"", QString::fromUtf8("a\uFFFDb").toUtf8(), "", QString()},
        {"windows-1252", "P\xE9rez", "windows-1252", QString::fromUtf8("Pérez")},
        {"CP932", "M\xFCller", "", QString()}, // the configured page alone is tried
    };
    for (const Case& c : cases) {
        if (*c.codePage)
            qputenv("KAVRO_ANSI_CODEPAGE", c.codePage);
        else
            qunsetenv("KAVRO_ANSI_CODEPAGE");
        QString encoding;
        QString error;
        const auto text = DecodeAnsiCleanly(c.bytes, &encoding, &error);
        const std::string label = c.bytes.toHex().toStdString() + " " + c.codePage;
        if (*c.encoding == 0) {
            EXPECT_FALSE(text) << label;
            EXPECT_TRUE(error.contains("KAVRO_ANSI_CODEPAGE") || error.contains("U+FFFD"))
                << error.toStdString();
            continue;
        }
        ASSERT_TRUE(text) << label << ": " << error.toStdString();
        EXPECT_EQ(*text, c.text) << label;
        EXPECT_EQ(encoding, c.encoding) << label;
    }
    qunsetenv("KAVRO_ANSI_CODEPAGE");
}
