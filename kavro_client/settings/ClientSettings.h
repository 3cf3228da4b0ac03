#pragma once

#include <QString>

namespace kavro::client {

// The client library's per-user settings: the INI file
// $XDG_CONFIG_HOME/Kavro2/KavroClient.ini (~/.config when the variable is
// unset). A group per client identity holds that identity's values; the group
// [Client] holds defaults for every identity:
//
//   [Client]
//   TerminalName=DESK-1
//   [RelayEntry]
//   Event=/srv/events/relay2026.kavro
//
// Keys used by the library: Event (the event Connect("") opens) and
// TerminalName (the workstation's name in records and log lines). The file
// format is ClientSettingsFile's.
class ClientSettings {
public:
    static QString FilePath();
    // The identity's value, else the [Client] value, else "" (also when the
    // file cannot be read or understood).
    static QString Value(const QString& identity, const QString& key);
    // Changes one key of the identity's group (of [Client] for an empty
    // identity) and nothing else in the file, which is replaced atomically.
    // A file that cannot be read or understood is left untouched; false, and
    // the reason, whenever the file was not changed.
    static bool SetValue(const QString& identity, const QString& key, const QString& value,
                         QString* error);
    // TerminalName from the settings, else the host name; commas become blanks,
    // since the name travels in comma-separated records.
    static QString TerminalName(const QString& identity);
};

} // namespace kavro::client
