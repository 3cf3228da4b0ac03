#pragma once

#include <QByteArray>
#include <QString>

namespace kavro {

// Reading a whole file that comes from outside (settings, language and XML
// resource files, entry lists, CSV imports, readout files). Only regular
// files are read: a folder, a device such as /dev/zero or a named pipe is
// refused without blocking. Each kind of file has a size limit far above any
// real file of that kind, so that a wrong file is refused before it is read
// into memory.
struct InputFileKind {
    const char* name; // "an entry list", used in the messages
    qint64 maxBytes;
};

inline constexpr qint64 kMebibyte = 1024 * 1024;

// Kavro2.ini and KavroClient.ini: a few hundred bytes in practice.
inline constexpr InputFileKind kSettingsFile{"a settings file", 1 * kMebibyte};
// resource-<LANGUAGE>.txt: some ten thousand bytes per language.
inline constexpr InputFileKind kLanguageFile{"a language text file", 16 * kMebibyte};
// An XML resource file of the Resource folders.
inline constexpr InputFileKind kXmlResourceFile{"an XML resource file", 16 * kMebibyte};
// The entry list (Entry.dat): an event of 1,000,000 entries with long lines
// still fits.
inline constexpr InputFileKind kEntryListFile{"an entry list", 256 * kMebibyte};
// A file attached to an event under another class.
inline constexpr InputFileKind kAttachedFile{"an attached file", 256 * kMebibyte};
// The CSV files of the runner and relay team imports.
inline constexpr InputFileKind kCsvImportFile{"a CSV import", 128 * kMebibyte};
// An IOF XML entry or start list: XML is verbose, so it may be as large as
// an entry list.
inline constexpr InputFileKind kIofImportFile{"an IOF XML import", 256 * kMebibyte};
// A file of entry commands for kavro-event send --file, one a line: a
// million commands still fit.
inline constexpr InputFileKind kCommandFile{"a command file", 128 * kMebibyte};
// A file of simulated card readouts, one a line.
inline constexpr InputFileKind kReadoutFile{"a readout file", 16 * kMebibyte};

// Reads the whole file into `content`. False, with a one-line reason naming
// the path, when the file cannot be opened, is not a regular file (links are
// followed), or holds more than the kind's limit. Allocating the content
// may throw std::bad_alloc; the programs' command boundaries report that.
bool ReadInputFile(const QString& path, const InputFileKind& kind, QByteArray* content,
                   QString* error);

// "256 MiB", "16 MiB", "512 KiB": a size limit as the messages show it.
QString SizeLimitText(qint64 bytes);

} // namespace kavro
