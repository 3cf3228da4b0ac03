// The CSV form of a result list: one heading line, one line per row, UTF-8,
// fields quoted when they hold a comma, a quote or a line break.

#include "result_lists/ResultFormats.h"

namespace kavro::tool {

namespace {

// The quotes inside are doubled before the outer pair goes on; the other way round the outer pair
// would be doubled too. So A "B" becomes "A ""B""", while text with none of the four characters,
// empty text included, is returned as it is.
QString Field(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString Line(const QStringList& fields) {
    QStringList escaped;
    for (const QString& field : fields)
        escaped.append(Field(field));
    return escaped.join(u',');
}

// A negative time means there is none and leaves the field empty; 0 is a time and is written as
// "0".
QString SecondsText(int seconds) {
    return seconds < 0 ? QString() : QString::number(seconds);
}

QString CardText(const ResultListRow& row) {
    return row.cardNumber > 0 ? QString::number(row.cardNumber) : QString();
}

// The eleven headings and the eleven values given to Line must keep the same order and count, or
// the columns shift. The rows of all parts follow one another, told apart by the part's name in
// the first column.
QStringList FootLines(const ResultList& list) {
    QStringList lines = {
        QStringLiteral("course,place,name,club,country,card,status,time,seconds,family,given")};
    for (const ResultListPart& part : list.parts) {
        for (const ResultListRow& row : part.rows)
            lines.append(
                Line({part.name, PlaceText(row), row.name, row.club, row.country, CardText(row),
                      ResultStatusName(row.status), RunningTimeText(row.runningSeconds),
                      SecondsText(row.runningSeconds), row.familyName, row.givenName}));
    }
    return lines;
}

// Thirteen columns, again matched to the headings by position alone. There is no part column here,
// so a row does not tell which part it came from.
QStringList ScoreLines(const ResultList& list) {
    QStringList lines = {
        QStringLiteral("place,name,club,country,card,status,points,raw,adjust,time,seconds,"
                       "family,given")};
    for (const ResultListPart& part : list.parts) {
        for (const ResultListRow& row : part.rows)
            lines.append(Line({PlaceText(row), row.name, row.club, row.country, CardText(row),
                               ResultStatusName(row.status), PointsText(row.resultPoint),
                               PointsText(row.rawPoint), PointsText(row.adjustPoint),
                               RunningTimeText(row.runningSeconds), SecondsText(row.runningSeconds),
                               row.familyName, row.givenName}));
    }
    return lines;
}

} // namespace

// The joined lines get one more line break, so the last line ends like the others; a list without
// rows gives the heading line alone.
QByteArray ResultListCsv(const ResultList& list) {
    const QStringList lines =
        list.kind == ResultList::Kind::Score ? ScoreLines(list) : FootLines(list);
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace kavro::tool
