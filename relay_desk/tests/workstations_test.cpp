// Several workstations on one server event: desks in processes of their own,
// with terminal names of their own, register at the same time. Every record
// reaches every desk once, in one order, and their use tables agree.

#include "ServerTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// Three desks with 25 registrations each make 75 records. The expected terminal counts further
// down name DESK-1 to DESK-3 literally, so they must be changed together with this number.
constexpr int kDesks = 3;
constexpr int kEach = 25;

struct ProbeOutput {
    QStringList sequences;
    QString terminals;
    QString tables;
};

// Sorts the probe's lines by their first word. Both labels are 10 characters long with their
// space, hence mid(10); all other lines are kept in their order as the tables.
ProbeOutput ParseProbe(const QString& output) {
    ProbeOutput parsed;
    QStringList tables;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("SEQUENCES ")))
            parsed.sequences = line.mid(10).split(u',');
        else if (line.startsWith(QStringLiteral("TERMINALS ")))
            parsed.terminals = line.mid(10);
        else
            tables.append(line);
    }
    parsed.tables = tables.join(u'\n');
    return parsed;
}

TEST(Workstations, ConcurrentRegistrationsReachEveryDeskOnceInOneOrder) {
    using kavro::client::test::NewServerDatabase;
    if (kavro::client::test::TestServerUrl().isEmpty())
        GTEST_SKIP() << "no test server";
    QString error;
    const QString event = NewServerDatabase(&error);
    ASSERT_FALSE(event.isEmpty()) << error.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess demo;
    demo.start(QStringLiteral(KAVRO_EVENT_TOOL), {QStringLiteral("demo"), event});
    // The demo data must be complete before the first desk opens the event.
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

    std::array<QProcess, kDesks> desks;
    for (int k = 0; k < kDesks; ++k) {
        const QString config = folder.filePath(QStringLiteral("desk%1").arg(k));
        ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Kavro2")));
        QFile settings(config + QStringLiteral("/Kavro2/KavroClient.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[Client]\nTerminalName=DESK-%1\n").arg(k + 1).toUtf8());
        // Closing writes out the buffered text, so the desk started below finds its terminal name
        // in the file.
        settings.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A configuration folder for each process is what lets desks on one machine have different
        // terminal names.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        desks[k].setProcessEnvironment(environment);
        // Every desk is started here before any is waited for below. Waiting inside this loop
        // would run them one after another, and nothing would be concurrent.
        desks[k].start(QStringLiteral(KAVRO_DESK_PROBE),
                       {event, QString::number(kEach), QString::number(kDesks * kEach),
                        QString::number(k + 1)});
    }
    std::array<ProbeOutput, kDesks> seen;
    for (int k = 0; k < kDesks; ++k) {
        ASSERT_TRUE(desks[k].waitForFinished(90000));
        ASSERT_EQ(desks[k].exitCode(), 0) << desks[k].readAllStandardError().toStdString();
        seen[k] = ParseProbe(QString::fromUtf8(desks[k].readAllStandardOutput()));
    }

    // The numbers "1" to "75" in order. Comparing whole lists catches a lost record, a repeated
    // one and a changed order alike.
    QStringList expected;
    for (int sequence = 1; sequence <= kDesks * kEach; ++sequence)
        expected.append(QString::number(sequence));
    for (int k = 0; k < kDesks; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].sequences, expected) << seen[k].sequences.join(u',').toStdString();
        EXPECT_EQ(seen[k].terminals, QStringLiteral("DESK-1=%1,DESK-2=%1,DESK-3=%1").arg(kEach));
        // Desk 0 is the reference, so its own round is trivially true; the other desks are
        // compared with it.
        EXPECT_EQ(seen[k].tables, seen[0].tables);
    }

    // The event's own replay agrees with the desks.
    QProcess use;
    use.start(QStringLiteral(KAVRO_EVENT_TOOL), {QStringLiteral("entry-use"), event});
    ASSERT_TRUE(use.waitForFinished(60000));
    const QString replayed = QString::fromUtf8(use.readAllStandardOutput());
    // Takes the first table line of desk 0, drops its first six characters and looks for the rest
    // anywhere in the replay. Only the first 200 characters are shown on failure.
    EXPECT_TRUE(replayed.contains(seen[0].tables.section(u'\n', 0, 0).mid(6)))
        << replayed.left(200).toStdString();
}

} // namespace
