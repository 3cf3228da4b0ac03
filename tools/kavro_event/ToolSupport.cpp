/*
 * Gives the commands their common output, argument parsing and event opening. Fail prints and
 * hands back its code, so a command can report and return in one statement. The functions that
 * open or read an event have already printed the error when they come back empty, so callers only
 * pass the exit code on. In those that return an optional int, a value means "stop with this code"
 * and nothing means "carry on".
 */
#include "ToolSupport.h"

#include "store/CardStore.h"
#include "store/SqlEventStore.h"

#include "store/EventLocation.h"

#include <QFileInfo>

#include <cstdio>

namespace kavro::tool {

int Fail(int code, const QString& message) {
    // A message quotes what a file holds; a line break in it (a quoted CSV
    // field) is shown as \n, so that the error stays one line.
    QString line = message;
    // The pair goes first; otherwise a CR LF break would show as \r\n rather than as one \n.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    line.replace(u'\n', QStringLiteral("\\n"));
    line.replace(u'\r', QStringLiteral("\\r"));
    std::fprintf(stderr, "kavro-event: error: %s\n", line.toUtf8().constData());
    return code;
}

int UsageFail(const QString& usage, const QString& reason) {
    return Fail(kExitUsage, QStringLiteral("%1 (usage: kavro-event %2)").arg(reason, usage));
}

void Print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    // Flushed line by line, so a program reading through a pipe gets each line without waiting for
    // the buffer to fill.
    std::fflush(stdout);
}

bool PrintBytes(const QByteArray& bytes) {
    const auto size = static_cast<std::size_t>(bytes.size());
    // fwrite may only fill the buffer, so a write error such as a full disk can first show in
    // fflush; both results count.
    return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
}

void PrintError(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void Warn(const QString& message) {
    PrintError(QStringLiteral("kavro-event: warning: %1").arg(message));
}

bool ParseArguments(const QStringList& words, const QStringList& valueOptions,
                    const QStringList& flagOptions, int minPositional, int maxPositional,
                    Arguments* out, QString* error) {
    *out = Arguments();
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // Only words that start with "--" are options. A single "-" is positional, and so is a
        // bare "--", which does not end the options.
        if (!word.startsWith(QStringLiteral("--")) || word == QStringLiteral("--")) {
            out->positional.append(word);
            continue;
        }
        const qsizetype equals = word.indexOf(u'=');
        // For "--port=5" the equals sign is at 6, so mid(2, 4) gives "port"; without one, the
        // length -1 takes the rest of the word.
        const QString name = word.mid(2, equals < 0 ? -1 : equals - 2);
        // A flag written with "=" does not match here and ends as an unknown option, unless
        // valueOptions names it too.
        if (flagOptions.contains(name) && equals < 0) {
            out->flags.insert(name);
        } else if (valueOptions.contains(name)) {
            if (equals >= 0) {
                out->values.insert(name, word.mid(equals + 1));
            } else if (i + 1 < words.size()) {
                // The next word is taken as the value whatever it looks like, even if it starts
                // with "--", and ++i keeps the loop from reading it again. When an option is
                // repeated, the last value wins.
                out->values.insert(name, words[++i]);
            } else {
                *error = QStringLiteral("the option --%1 needs a value").arg(name);
                return false;
            }
        } else {
            *error = QStringLiteral("unknown option %1").arg(word);
            return false;
        }
    }
    if (out->positional.size() < minPositional) {
        *error = QStringLiteral("missing arguments");
        return false;
    }
    if (out->positional.size() > maxPositional) {
        *error =
            QStringLiteral("unexpected argument \"%1\"").arg(out->positional.value(maxPositional));
        return false;
    }
    return true;
}

bool NamesServer(const QString& event) {
    QString ignored;
    // Text that cannot be parsed counts as no server, and the parser's message is dropped.
    const auto location = client::EventLocation::Parse(event, &ignored);
    return location && location->IsServer();
}

namespace {

client::EventLocation::Access LocationAccess(EventAccess access) {
    return access == EventAccess::Read ? client::EventLocation::Access::ReadOnly
                                       : client::EventLocation::Access::ReadWrite;
}

} // namespace

std::unique_ptr<client::EventStore> OpenEventOrFail(const QString& path, EventAccess access) {
    QString error;
    auto store = client::OpenEventStore(path, &error, LocationAccess(access));
    if (!store)
        Fail(kExitFailed, error);
    return store;
}

std::unique_ptr<client::SqlEventStore> OpenSqlEvent(const QString& event, EventAccess access,
                                                    int* exitCode) {
    QString error;
    auto location = client::EventLocation::Parse(event, &error);
    if (!location) {
        *exitCode = Fail(kExitUsage, error);
        return nullptr;
    }
    location->access = LocationAccess(access);
    std::unique_ptr<client::SqlEventStore> store = client::SqlEventStore::Open(*location, &error);
    if (!store) {
        // The code that Fail returns is not used: whether this is a usage error or a failed
        // operation depends on what `event` names.
        Fail(kExitFailed, error);
        *exitCode = OpenEventExitCode(event);
    }
    return store;
}

std::optional<client::ResultSource> ReadEventResultSource(const QString& event, int* exitCode) {
    std::unique_ptr<client::SqlEventStore> store = OpenSqlEvent(event, EventAccess::Read, exitCode);
    if (!store)
        return std::nullopt;
    // The card store works on the event store's connection, so runners and cards are read through
    // the same opening.
    client::CardStore cards(store->SharedConnection());
    client::ResultSource source;
    QString error;
    if (!client::ReadResultSource(*store, cards, &source, &error)) {
        *exitCode = Fail(kExitFailed, error);
        return std::nullopt;
    }
    return source;
}

bool IsReadableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

int OpenEventExitCode(const QString& path) {
    // A server that cannot be reached is a failed operation, not a wrong
    // command line.
    return NamesServer(path) || IsReadableFile(path) ? kExitFailed : kExitUsage;
}

std::optional<int> UnreadableInputFile(const QString& path) {
    if (IsReadableFile(path))
        return std::nullopt;
    // A directory exists but is not a file, so it is reported as one that cannot be read.
    return Fail(kExitUsage, QFileInfo::exists(path)
                                ? QStringLiteral("%1 cannot be read").arg(path)
                                : QStringLiteral("%1 does not exist").arg(path));
}

std::optional<int> UnreadableEventFile(const QString& event) {
    // Decided by IsUrl, not NamesServer: the latter is also false for a URL that cannot be parsed,
    // which would then be looked up as a file.
    return client::EventLocation::IsUrl(event) ? RefusedEventUrl(event)
                                               : UnreadableInputFile(event);
}

std::optional<int> RefusedEventUrl(const QString& event) {
    QString error;
    if (!client::EventLocation::IsUrl(event) || client::EventLocation::Parse(event, &error))
        return std::nullopt;
    return Fail(kExitUsage, error);
}

} // namespace kavro::tool
