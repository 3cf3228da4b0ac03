/*
 * Keeps an INI file as a list of lines, each with its original text and line end beside the group,
 * key and value read from it. Parse fills the list, Value searches it, SetValue replaces or
 * inserts lines, and ToBytes joins them again, so lines that were not changed are written as they
 * were read. Parse starts by clearing the object, and after a failed Parse the list may hold just
 * the lines before the bad one.
 */
#include "settings/ClientSettingsFile.h"

#include "AnsiCodePage.h"

#include <QStringDecoder>

namespace kavro::client {

namespace {

QString Unquoted(const QString& raw) {
    // The size test keeps a lone quote, which both starts and ends the text, from being taken for
    // a pair.
    if (raw.size() < 2 || !raw.startsWith(u'"') || !raw.endsWith(u'"'))
        return raw;
    QString value;
    const QStringView inner = QStringView(raw).sliced(1, raw.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // A backslash gives way to the character after it, undoing what Quoted adds; one at the
        // very end stands for itself.
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        value += inner[i];
    }
    return value;
}

// The value as written after "=": as it is, or in quotes when blanks at
// either end or a leading quote would otherwise be lost.
QString Quoted(const QString& value) {
    // A value such as C:\data is written without quotes and its backslash is not doubled, since
    // Unquoted leaves unquoted text alone.
    if (value == value.trimmed() && !value.startsWith(u'"'))
        return value;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        // A blank followed by a"b is written as " a\"b".
        if (c == u'\\' || c == u'"')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

bool HasLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

bool ClientSettingsFile::Parse(const QByteArray& bytes, QString* error) {
    *this = ClientSettingsFile();
    QByteArrayView body(bytes);
    if (const std::optional<ByteOrderMark> mark = DetectByteOrderMark(bytes)) {
        if (mark->encoding != QStringConverter::Utf8) {
            *error = QStringLiteral("it is UTF-16 text; the client settings are UTF-8 text");
            return false;
        }
        byteOrderMark_ = true;
        body = body.sliced(mark->length);
    }
    // A second mark is text: the decoder must not drop it silently.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(body);
    // Refusing the file matters because the decoder puts replacement characters for bad bytes, and
    // ToBytes would write those back over the originals.
    if (decoder.hasError()) {
        *error = QStringLiteral("it holds bytes that are not UTF-8 text");
        return false;
    }
    if (text.isEmpty())
        return true;
    const QStringList texts = text.split(u'\n');
    QString group;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Text ending in a line feed splits into a last, empty piece that is no line; any other
        // last piece is a line without an end.
        const bool last = i + 1 == texts.size();
        if (last && texts[i].isEmpty())
            break; // the file ends with a line end
        QString lineText = texts[i];
        QString end = last ? QString() : QStringLiteral("\n");
        if (!last && lineText.endsWith(u'\r')) {
            lineText.chop(1);
            end = QStringLiteral("\r\n");
        }
        // The first line's end becomes the one used for lines added later, so a CRLF file gets
        // CRLF entries.
        if (i == 0 && !end.isEmpty())
            lineEnd_ = end;
        Line line;
        if (!ParseLine(lineText, static_cast<int>(i + 1), group, &line, error))
            return false;
        line.end = end;
        // A group line changes the group, and the lines after it inherit that group until the next
        // one.
        group = line.group;
        lines_.append(line);
    }
    return true;
}

bool ClientSettingsFile::ParseLine(const QString& text, int number, const QString& group,
                                   Line* line, QString* error) const {
    line->text = text;
    line->group = group;
    const QString trimmed = text.trimmed();
    // Blank and comment lines return before the control character test, so such characters in a
    // comment do not make the file unusable.
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return true;
    if (!IsCleanText(text)) {
        *error = QStringLiteral("line %1 holds control characters").arg(number);
        return false;
    }
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
        line->kind = Kind::kGroup;
        line->group = trimmed.mid(1, trimmed.size() - 2).trimmed();
        return true;
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    // The first "=" divides the line, so Event=a=b has the key Event and the value a=b. Position 0
    // means an empty key, and -1 no "=" at all.
    if (equals <= 0) {
        *error =
            equals == 0
                ? QStringLiteral("line %1 has no key before \"=\"").arg(number)
                : QStringLiteral("line %1 is neither [GROUP], KEY=VALUE nor a comment").arg(number);
        return false;
    }
    line->kind = Kind::kEntry;
    line->key = trimmed.left(equals).trimmed();
    line->value = Unquoted(trimmed.mid(equals + 1).trimmed());
    return true;
}

std::optional<QString> ClientSettingsFile::Value(const QString& group, const QString& key) const {
    // Searching from the end makes the last of several equal keys win, also when the group appears
    // more than once.
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::kEntry && line.group == group && line.key == key)
            return line.value;
    }
    return std::nullopt;
}

qsizetype ClientSettingsFile::InsertPosition(const QString& group) const {
    qsizetype position = -1;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // Comments and blank lines are passed over, so a new entry goes right after the group's
        // last entry, above any comments or blank lines that trail it. The result is -1 when the
        // group does not occur.
        if (line.group == group && line.kind != Kind::kOther)
            position = i; // the group line or one of its entries
    }
    return position;
}

bool ClientSettingsFile::SetValue(const QString& group, const QString& key, const QString& value,
                                  QString* error) {
    // A line break would make Parse see two lines where one entry was written.
    if (HasLineBreak(group) || HasLineBreak(key) || HasLineBreak(value)) {
        *error = QStringLiteral("a settings value cannot hold a line break");
        return false;
    }
    // Each of these keys would be read back as something else: trimmed, cut at "=", or taken for a
    // group line or a comment.
    if (key.trimmed().isEmpty() || key != key.trimmed() || key.contains(u'=') ||
        key.startsWith(u'[') || key.startsWith(u';') || key.startsWith(u'#')) {
        *error = QStringLiteral("\"%1\" cannot be a settings key").arg(key);
        return false;
    }
    if (group.trimmed().isEmpty() || group != group.trimmed() || group.contains(u']')) {
        *error = QStringLiteral("\"%1\" cannot be a settings group").arg(group);
        return false;
    }
    Line entry{key + u'=' + Quoted(value), Kind::kEntry, group, key, value, lineEnd_};
    // The search runs backwards as in Value, so the entry changed is the one Value returns.
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        Line& line = lines_[i];
        if (line.kind == Kind::kEntry && line.group == group && line.key == key) {
            // The replaced line keeps its own end, which may differ from lineEnd_ or be empty on
            // the last line.
            entry.end = line.end;
            line = entry;
            return true;
        }
    }
    // A last line without line end gets one before anything follows it.
    if (!lines_.isEmpty() && lines_.last().end.isEmpty())
        lines_.last().end = lineEnd_;
    const qsizetype position = InsertPosition(group);
    if (position >= 0) {
        lines_.insert(position + 1, entry);
        return true;
    }
    // A blank line sets the new group apart, unless the file is empty or already ends with one.
    if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty())
        lines_.append(Line{QString(), Kind::kOther, lines_.last().group, {}, {}, lineEnd_});
    lines_.append(Line{u'[' + group + u']', Kind::kGroup, group, {}, {}, lineEnd_});
    lines_.append(entry);
    return true;
}

QByteArray ClientSettingsFile::ToBytes() const {
    QString text;
    for (const Line& line : lines_)
        text += line.text + line.end;
    // The mark was cut off before decoding and is put back here, so a file keeps it just when it
    // had one.
    QByteArray bytes = byteOrderMark_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bytes + text.toUtf8();
}

} // namespace kavro::client
