#pragma once

// Helpers shared by the tests of the common module.

#include "CommonSettings.h"
#include "FontHelpers.h"
#include "PathHelpers.h"
#include "ProgramCommandLine.h"
#include "TextResources.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace kavro::test {

// While it lives, warnings and critical messages of the Qt message system
// are collected in `lines` ("category: message") instead of being printed.
class CapturedWarnings {
public:
    CapturedWarnings() {
        Current() = this;
        previous_ = qInstallMessageHandler(&CapturedWarnings::Handle);
    }
    ~CapturedWarnings() {
        qInstallMessageHandler(previous_);
        Current() = nullptr;
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    QStringList lines;

private:
    static CapturedWarnings*& Current() {
        static CapturedWarnings* current = nullptr;
        return current;
    }
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtWarningMsg && type != QtCriticalMsg)
            return;
        if (CapturedWarnings* current = Current())
            current->lines.append(QString::fromUtf8(context.category ? context.category : "") +
                                  QStringLiteral(": ") + text);
    }
    QtMessageHandler previous_ = nullptr;
};

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The whole file; empty when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text as UTF-16LE with byte-order mark.
inline QByteArray Utf16Bom(const QString& text) {
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

inline QByteArray Encoded(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return QByteArray(encoder.encode(text));
}

// A temporary tree standing in for an installation and a user profile:
//   <root>/inst/bin    the executable's folder
//   <root>/config      the application-data folder ($XDG_CONFIG_HOME)
// Settings, text table and every test hook are reset before and after.
class CommonStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir().mkpath(ExeFolder());
        QDir().mkpath(AppData());
        savedXdg_ = qgetenv("XDG_CONFIG_HOME");
        hadXdg_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", AppData().toUtf8());
        ResetAll();
        SetExecutableFolderOverride(ExeFolder());
        SetProgramArgumentsOverride(QString());
    }
    void TearDown() override {
        ResetAll();
        if (hadXdg_)
            qputenv("XDG_CONFIG_HOME", savedXdg_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    static void ResetAll() {
        ResetCommonSettingsForTest();
        ResetTextResourcesForTest();
        SetExecutableFolderOverride(QString());
        SetAppDataFolderOverride(std::nullopt);
        SetProgramArgumentsOverride(std::nullopt);
        SetSystemLocaleLanguageOverride(std::nullopt);
        ResetCapturedProgramArgumentsForTest();
    }

    QString Root() const { return root_.path(); }
    QString Inst() const { return root_.path() + "/inst"; }
    QString ExeFolder() const { return root_.path() + "/inst/bin"; }
    QString AppData() const { return root_.path() + "/config"; }
    QString UserSettingsPath() const { return AppData() + "/Kavro2/Kavro2.ini"; }

    // Writes a settings or language file in UTF-8 with CR LF line ends.
    static void WriteCrLf(const QString& path, const QStringList& lines) {
        WriteBytes(path, lines.join("\r\n").toUtf8() + "\r\n");
    }

private:
    QTemporaryDir root_;
    QByteArray savedXdg_;
    bool hadXdg_ = false;
};

} // namespace kavro::test
