// What a simulator port reads from one connection: lines cut at LF however
// the bytes arrive, each answered on a line of its own, and a sender that
// goes on too long without a line end cut off.

#include "SimulatorConnection.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

// Plays lines that begin with "play"; refuses the others with a reason that
// runs over two lines.
struct Player {
    QStringList played;

    bool Play(const QString& line, QString* reason) {
        played.append(line);
        if (line.startsWith(QStringLiteral("play")))
            return true;
        *reason = QStringLiteral("not a\n readout:  ") + line;
        return false;
    }
};

struct ConnectionCase {
    const char* what;
    QList<QByteArray> chunks;
    qsizetype maxLineBytes;
    QByteArray answers;
    QStringList played;
    bool closed;
    qsizetype pending;
};

TEST(SimulatorConnectionTest, LinesAreAnsweredHoweverTheBytesArrive) {
    const qsizetype kLimit = SimulatorConnection::kMaxLineBytes;
    const ConnectionCase cases[] = {
        {"two lines in one chunk",
         {"play 1\nplay 2\n"},
         kLimit,
         "OK\nOK\n",
         {"play 1", "play 2"},
         false,
         0},
        {"a line over three chunks, CR LF",
         {"pla", "y 1\r", "\n"},
         kLimit,
         "OK\n",
         {"play 1"},
         false,
         0},
        {"a line not ended waits", {"play 1\npla"}, kLimit, "OK\n", {"play 1"}, false, 3},
        {"empty and blank lines",
         {"\n \t\r\n"},
         kLimit,
         "ERROR empty line\nERROR empty line\n",
         {},
         false,
         0},
        {"a refusal on one line",
         {"  skip me \n"},
         kLimit,
         "ERROR not a readout: skip me\n",
         {"skip me"},
         false,
         0},
        {"UTF-8",
         {"play \xc3", "\xa9\n"},
         kLimit,
         "OK\n",
         {QStringLiteral("play \u00e9")},
         false,
         0},
        {"a long line in one chunk is played",
         {"play 123456789\n"},
         8,
         "OK\n",
         {"play 123456789"},
         false,
         0},
        {"too long without a line end",
         {"play 1\nplay 1234", "5", "\nplay 2\n"},
         8,
         "OK\nERROR line too long\n",
         {"play 1"},
         true,
         0},
        {"the limit itself waits", {"play 123"}, 8, "", {}, false, 8},
    };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        SimulatorConnection connection(
            [&player](const QString& line, QString* reason) { return player.Play(line, reason); },
            c.maxLineBytes);
        QByteArray answers;
        for (const QByteArray& chunk : c.chunks)
            answers += connection.Take(chunk);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(player.played, c.played);
        EXPECT_EQ(connection.Closed(), c.closed);
        EXPECT_EQ(connection.Pending(), c.pending);
    }
}

} // namespace
} // namespace kavro::controls
