/*
 * Tells event files from PostgreSQL URLs by the "://" after a scheme, and turns either into an
 * EventLocation or a refusal with its reason. A path is taken as typed, while a URL passes a chain
 * of checks that looks for a password first, on the raw text, so that later messages can quote the
 * URL. Text() goes the other way and builds the canonical form from the fields.
 */
#include "store/EventLocation.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace kavro::client {

namespace {

const QString kUrlForm = QStringLiteral("postgresql://[USER@]HOST[:PORT]/DATABASE");

// Needs both slashes after the colon, so a Windows path such as C:/events/cup.db counts as a file.
bool HasScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(text).hasMatch();
}

std::optional<EventLocation> Refuse(QString* error, const QString& reason) {
    *error = reason;
    return std::nullopt;
}

QString PasswordRefusal() {
    return QStringLiteral("The server URL holds a password. Passwords never go into URLs: give "
                          "it in PGPASSWORD or ~/.pgpass.");
}

// Whether the text between "://" and the path holds USER:PASSWORD@, read
// from the text as typed: also a URL that is not valid otherwise is never
// quoted with its password.
bool HoldsPassword(const QString& text) {
    // Relies on "://" being present, which HasScheme has established before ParseServer runs.
    const qsizetype start = text.indexOf(QStringLiteral("://")) + 3;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    const QString authority = text.mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at < 0)
        return false;
    const qsizetype colon = authority.indexOf(u':');
    // An empty password does not count. In "ann:pw@host" the colon is at 3 and the '@' at 6, and 3
    // < 5 holds; in "ann:@host" the '@' is at 4, and 3 < 3 fails.
    return colon >= 0 && colon < at - 1;
}

// The text as typed for a message, any password in it masked: the text
// between the first ':' after "://" and the last '@' (a password that holds
// a '/' ends the authority early, so this looks further than HoldsPassword).
QString Quoted(const QString& text) {
    const qsizetype start = text.indexOf(QStringLiteral("://")) + 3;
    const qsizetype at = text.lastIndexOf(u'@');
    const qsizetype colon = text.indexOf(u':', start);
    // A colon after the '@' belongs to the port, so "ann@host:5432" is quoted unchanged.
    if (at < 0 || colon < 0 || colon > at)
        return text;
    return text.left(colon + 1) + QStringLiteral("****") + text.mid(at);
}

std::optional<EventLocation> ParseServer(const QString& text, QString* error) {
    const QString scheme = text.left(text.indexOf(QStringLiteral("://"))).toLower();
    if (scheme != QStringLiteral("postgresql") && scheme != QStringLiteral("postgres"))
        return Refuse(error, QStringLiteral("\"%1\" names a server this client cannot reach; an "
                                            "event server is named %2.")
                                 .arg(Quoted(text), kUrlForm));
    if (HoldsPassword(text))
        return Refuse(error, PasswordRefusal());
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return Refuse(error, QStringLiteral("\"%1\" is not a valid URL; an event server is "
                                            "named %2.")
                                 .arg(Quoted(text), kUrlForm));
    // Asks again after parsing, since QUrl's own split of the authority decides what would reach
    // the location.
    if (!url.password().isEmpty())
        return Refuse(error, PasswordRefusal());
    // The message leaves out query and fragment, because an option could itself carry a password.
    if (url.hasQuery() || url.hasFragment())
        return Refuse(error,
                      QStringLiteral("The server URL %1 has options; an event server is "
                                     "named %2.")
                          .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment), kUrlForm));
    EventLocation location;
    location.kind = EventLocation::Kind::Server;
    location.host = url.host();
    location.port = url.port(0);
    location.user = url.userName();
    // Drops the leading slash of the path. "/cup" gives "cup"; "/cup/x" gives "cup/x", which is
    // refused because a slash remains.
    location.database = url.path().mid(1);
    if (location.database.isEmpty() || location.database.contains(u'/'))
        return Refuse(error, QStringLiteral("The server URL %1 names no database; an event server "
                                            "is named %2.")
                                 .arg(url.toString(), kUrlForm));
    return location;
}

} // namespace

// Text without a scheme is accepted as a path; whether the file exists is not checked here.
std::optional<EventLocation> EventLocation::Parse(const QString& text, QString* error) {
    if (text.trimmed().isEmpty())
        return Refuse(error, QStringLiteral("No event was given."));
    if (HasScheme(text))
        return ParseServer(text, error);
    EventLocation location;
    location.path = text;
    return location;
}

bool EventLocation::IsUrl(const QString& text) {
    return HasScheme(text);
}

QString EventLocation::Text() const {
    if (kind == Kind::File)
        return QFileInfo(path).absoluteFilePath();
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setHost(host);
    // Port 0 stands for the default and is left out, so parsing the text again gives 0 again.
    if (port > 0)
        url.setPort(port);
    url.setPath(u'/' + database);
    return url.toString();
}

QString EventLocation::DefaultCode() const {
    // Only the last suffix of a file name is dropped: "spring.cup.db" gives "SPRING.CUP".
    return (kind == Kind::File ? QFileInfo(path).completeBaseName() : database).toUpper();
}

QString OneLineMessage(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QStringLiteral("QPSQL:")))
            lines.append(trimmed);
    }
    // If each line was blank or a driver trailer, the whole text is kept with its white space
    // collapsed, so that a message is not lost.
    return lines.isEmpty() ? text.simplified() : lines.join(QStringLiteral("; "));
}

} // namespace kavro::client
