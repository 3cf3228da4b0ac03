#pragma once

// Runs the built kavro-event tool for the client tests, with the per-user
// settings folder of the test.

#include "ClientTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <utility>

namespace kavro::client::test {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class ToolTest : public ClientTest {
protected:
    // Runs the tool in the test's folder. `environment` adds variables (an
    // empty value removes one); `childSetup` runs in the child before the
    // tool starts (for example to limit its memory).
    ToolRun Tool(const QStringList& arguments, const QHash<QString, QString>& environment = {},
                 std::function<void()> childSetup = {}) {
        return ToolAt(QStringLiteral(KAVRO_EVENT_TOOL), arguments, environment,
                      std::move(childSetup));
    }
    // The same with `program`, a copy of the tool installed elsewhere.
    ToolRun ToolAt(const QString& program, const QStringList& arguments,
                   const QHash<QString, QString>& environment = {},
                   std::function<void()> childSetup = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        for (auto it = environment.begin(); it != environment.end(); ++it) {
            if (it.value().isEmpty())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir_.path());
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        process.start(program, arguments);
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "kavro-event did not finish: " << arguments.join(u' ').toStdString();
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    void WriteText(const QString& name, const QByteArray& content) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QByteArray ReadBytes(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    StoreCounts Counts(const QString& path) {
        QString error;
        StoreCounts counts;
        auto store = OpenEventStore(path, &error);
        EXPECT_TRUE(store && store->ReadCounts(&counts, &error)) << error.toStdString();
        return counts;
    }
};

} // namespace kavro::client::test
