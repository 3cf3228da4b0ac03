#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kavro::client {

// The text of the client settings file (KavroClient.ini), kept line by line
// so that changing a value rewrites that one line and leaves every other
// byte as it was.
//
// A file is understood when it is UTF-8 text (a UTF-8 byte-order mark is
// kept), with lines ending in LF or CR LF, and every line is blank, a
// comment (first character ";" or "#"), a group "[NAME]" or "KEY=VALUE".
// Names and keys are compared exactly. Keys before the first group belong
// to no group. A value is the text after the first "=", trimmed of blanks;
// a value in double quotes is taken without them, a backslash inside
// taking the next character literally (so "\"" is a quote). When a key
// appears more than once in a group, its last line counts.
class ClientSettingsFile {
public:
    // Reads the file's bytes; false, with the reason (naming the line), when
    // they cannot be understood.
    bool Parse(const QByteArray& bytes, QString* error);

    // The value of the key in the group; nothing when absent.
    std::optional<QString> Value(const QString& group, const QString& key) const;

    // Sets the key in the group: the key's last line in the group is
    // rewritten; else a line is added after the group's last entry, or a new
    // group is added at the end of the file. False, with the reason, for a
    // group, key or value that the file format cannot carry (a line break,
    // an empty key, a key with "=", a group with "]").
    bool SetValue(const QString& group, const QString& key, const QString& value, QString* error);

    // The file's bytes, with the line ends and byte-order mark it had.
    QByteArray ToBytes() const;

private:
    enum class Kind { kOther, kGroup, kEntry };
    struct Line {
        QString text;
        Kind kind = Kind::kOther;
        QString group; // the group the line belongs to (its own name for a group line)
        QString key;
        QString value;
        QString end; // "\n", "\r\n", or "" for a last line without line end
    };

    bool ParseLine(const QString& text, int number, const QString& group, Line* line,
                   QString* error) const;
    // Position after which a new entry of the group goes; -1 without group.
    qsizetype InsertPosition(const QString& group) const;

    bool byteOrderMark_ = false;
    QString lineEnd_ = QStringLiteral("\n"); // of lines added: the first line's
    QList<Line> lines_;
};

} // namespace kavro::client
