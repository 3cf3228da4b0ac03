// The built programs as a user starts them: --help and --version answer
// without a window, and an installation made with cmake --install finds its
// settings and language files under the install prefix.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 120000;

struct ProgramRun {
    int exitCode = -1;
    bool crashed = true;
    QString out;
    QString err;
};

// Runs a program without any display: a window system that does not exist,
// so that creating a window would end the program with an error.
ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const QString& configHome) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("kavro-no-display"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(kWaitMs))
        return run;
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

struct Program {
    QString path;
    QString name;
};

std::vector<Program> Programs() {
    return {{QStringLiteral(KAVRO_TEAMORDER_PROGRAM), QStringLiteral("KavroTeamorder2")},
            {QStringLiteral(KAVRO_CARDPAIR_PROGRAM), QStringLiteral("KavroCardpair2")}};
}

TEST(ProgramStartUp, HelpAndVersionPrintAndExitWithoutAWindow) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    for (const Program& program : Programs()) {
        SCOPED_TRACE(program.name.toStdString());
        const ProgramRun version =
            RunProgram(program.path, {QStringLiteral("--version")}, config.path());
        EXPECT_FALSE(version.crashed) << version.err.toStdString();
        EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
        EXPECT_TRUE(version.out.startsWith(program.name + QStringLiteral(" 2.")))
            << version.out.toStdString();

        for (const QStringList& arguments :
             {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
              QStringList{QStringLiteral("/pgmd:relay"), QStringLiteral("--help")}}) {
            const ProgramRun help = RunProgram(program.path, arguments, config.path());
            EXPECT_FALSE(help.crashed) << help.err.toStdString();
            EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
            EXPECT_TRUE(help.out.contains(QStringLiteral("Usage: ") + program.name))
                << help.out.toStdString();
            EXPECT_TRUE(help.out.contains(QStringLiteral("--version")));
        }
    }
    // Without --help the program does try to open its window, and cannot.
    const ProgramRun window = RunProgram(Programs().front().path, {}, config.path());
    EXPECT_TRUE(window.crashed || window.exitCode != 0);
}

// A second start of a running program ends at once and silently, after the
// running one has answered (it brings its window to the front).
TEST(ProgramStartUp, ASecondStartEndsSilently) {
    QTemporaryDir config;
    QTemporaryDir runtime; // mode 0700: the programs' private runtime folder
    ASSERT_TRUE(config.isValid() && runtime.isValid());
    for (const Program& program : Programs()) {
        SCOPED_TRACE(program.name.toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), config.path());
        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(program.path, {});
        ASSERT_TRUE(first.waitForStarted(kWaitMs));
        const QString socket = runtime.path() + u'/' + program.name + u'-' +
                               QString::number(::getuid()) + QStringLiteral(".socket");
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 30000));

        QProcess second;
        second.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        second.start(program.path, {});
        ASSERT_TRUE(second.waitForFinished(kWaitMs));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(second.readAllStandardError().isEmpty());
        EXPECT_EQ(first.state(), QProcess::Running); // the first one runs on
        first.terminate();
        if (!first.waitForFinished(10000)) {
            first.kill();
            first.waitForFinished();
        }
    }
}

TEST(ProgramInstall, TheInstalledLayoutIsFoundFromTheInstallPrefix) {
    QTemporaryDir prefix;
    QTemporaryDir config;
    ASSERT_TRUE(prefix.isValid() && config.isValid());
    QProcess install;
    install.start(QStringLiteral(KAVRO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(KAVRO_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(kWaitMs));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QDir root(prefix.path());
    for (const char* file :
         {"bin/KavroTeamorder2", "bin/KavroCardpair2", "bin/kavro-event", "share/kavro2/Kavro2.ini",
          "share/kavro2/resource-en.txt", "share/kavro2/resource-ja.txt",
          "share/kavro2/Resource/kavro2-meta.xml", "share/applications/kavro-teamorder2.desktop",
          "share/applications/kavro-cardpair2.desktop",
          "share/icons/hicolor/scalable/apps/kavro-teamorder2.svg",
          "share/icons/hicolor/scalable/apps/kavro-cardpair2.svg"})
        EXPECT_TRUE(QFileInfo::exists(root.filePath(QString::fromUtf8(file)))) << file;
    // Nothing but programs in bin/.
    for (const char* file : {"bin/Kavro2.ini", "bin/resource-en.txt", "bin/Resource"})
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QString::fromUtf8(file)))) << file;

    // The settings file keeps its CR LF line ends.
    QFile settings(root.filePath(QStringLiteral("share/kavro2/Kavro2.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray bytes = settings.readAll();
    EXPECT_TRUE(bytes.contains("LANGUAGE=en\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));

    // The desktop files name the installed programs and their icons.
    QFile desktop(root.filePath(QStringLiteral("share/applications/kavro-teamorder2.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    EXPECT_TRUE(entry.contains("\nExec=KavroTeamorder2\n"));
    EXPECT_TRUE(entry.contains("\nIcon=kavro-teamorder2\n"));

    // The usage is a language text: printed only when the installed program
    // found share/kavro2.
    for (const Program& program : Programs()) {
        const ProgramRun help = RunProgram(root.filePath(QStringLiteral("bin/") + program.name),
                                           {QStringLiteral("--help")}, config.path());
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("Usage: ") + program.name))
            << program.name.toStdString() << ": " << help.out.toStdString();
    }
}

} // namespace
