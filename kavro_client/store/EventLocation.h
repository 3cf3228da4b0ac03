#pragma once

#include <QString>

#include <optional>

namespace kavro::client {

// Where an event lives: an event file (SQLite) named by its path, or a
// database on a PostgreSQL server named by a URL
//
//   postgresql://[USER@]HOST[:PORT]/DATABASE
//
// One database holds one event. A URL never carries a password: the server
// connection takes it from libpq's own sources (PGPASSWORD, ~/.pgpass), so it
// stays out of command lines, settings files and logs.
struct EventLocation {
    enum class Kind { File, Server };
    // How the event is opened. A read-only opening never changes the event:
    // no schema migration, no journal switch, no write.
    enum class Access { ReadWrite, ReadOnly };

    Kind kind = Kind::File;
    QString path; // File: as given (Text() makes it absolute)
    QString host; // Server: empty for the local default socket
    int port = 0; // Server: 0 for the default port
    QString user; // Server: empty for the login name
    QString database;
    Access access = Access::ReadWrite; // not part of the text
    // How a server connection names itself to the server (application_name),
    // so that an administrator can tell the workstations apart: the program
    // and the workstation, "KavroTeamorder2@DESK-1". Empty: the program's
    // name and the TerminalName of the settings. Not part of the text.
    QString applicationName;

    // Reads a path or a URL; nothing and the reason when the text is neither.
    static std::optional<EventLocation> Parse(const QString& text, QString* error);
    // Whether the text is meant as a URL (SCHEME://...), valid or not.
    static bool IsUrl(const QString& text);

    bool IsServer() const { return kind == Kind::Server; }
    bool IsReadOnly() const { return access == Access::ReadOnly; }
    // The canonical text: the absolute file path, or the URL without secrets.
    QString Text() const;
    // The default event code of a new event: the file's base name or the
    // database name, in capitals.
    QString DefaultCode() const;
};

// A server's or a driver's message made into one line (line breaks become
// "; ", the driver's own trailer is dropped).
QString OneLineMessage(const QString& text);

} // namespace kavro::client
