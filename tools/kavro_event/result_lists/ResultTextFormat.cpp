// The plain-text form of a result list: a heading, then per part a table
// with aligned columns.

#include "result_lists/ResultFormats.h"

namespace kavro::tool {

namespace {

// Columns of East Asian wide and full-width characters take two places on
// a terminal.
bool IsWide(char32_t c) {
    // Half-width katakana such as U+FF71 lies in the gap between 0xFF60 and 0xFFE0 and so counts
    // as one place.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

int DisplayWidth(const QString& text) {
    int width = 0;
    // toUcs4 joins surrogate pairs, so a character above U+FFFF is tested once, with its full
    // code, and can match the last range of IsWide. "山田 A" gives 2 + 2 + 1 + 1 = 6.
    for (char32_t c : text.toUcs4())
        width += IsWide(c) ? 2 : 1;
    return width;
}

struct Column {
    QString heading;
    bool right = false;
};

QString Pad(const QString& text, int width, bool right) {
    // The fill is counted in terminal places, not characters: "山田" in a width of 6 gets two
    // blanks. Text wider than the column gets none and is not cut.
    const QString fill(std::max(0, width - DisplayWidth(text)), u' ');
    return right ? fill + text : text + fill;
}

// The rows under their headings, each column as wide as its widest cell,
// two spaces apart; no trailing blanks.
QStringList Table(const QList<Column>& columns, const QList<QStringList>& rows) {
    // Starting from the headings gives every column a width even without rows; the result is then
    // the heading line alone.
    QList<int> widths;
    for (const Column& column : columns)
        widths.append(DisplayWidth(column.heading));
    for (const QStringList& row : rows) {
        // widths and columns are both indexed by cell, so a row must not have more cells than
        // there are columns.
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
    QStringList lines;
    auto line = [&](const QStringList& cells) {
        QStringList padded;
        for (qsizetype i = 0; i < cells.size(); ++i)
            padded.append(Pad(cells[i], widths[i], columns[i].right));
        QString text = padded.join(QStringLiteral("  "));
        // Padding leaves blanks at the end when the last cells of a row are empty or the last
        // column is left-aligned.
        while (text.endsWith(u' '))
            text.chop(1);
        lines.append(text);
    };
    QStringList headings;
    for (const Column& column : columns)
        headings.append(column.heading);
    // The lambda reads widths by reference, so it may run only after the loop above has measured
    // every row.
    line(headings);
    for (const QStringList& row : rows)
        line(row);
    return lines;
}

QStringList FootLines(const ResultListPart& part) {
    const QList<Column> columns = {{QStringLiteral("Place"), true},
                                   {QStringLiteral("Name")},
                                   {QStringLiteral("Club")},
                                   {QStringLiteral("Time"), true}};
    QList<QStringList> rows;
    for (const ResultListRow& row : part.rows)
        rows.append({PlaceText(row), row.name, row.club, TimeOrStatus(row)});
    return Table(columns, rows);
}

QStringList ScoreLines(const ResultListPart& part) {
    const QList<Column> columns = {
        {QStringLiteral("Place"), true}, {QStringLiteral("Name")},
        {QStringLiteral("Club")},        {QStringLiteral("Points"), true},
        {QStringLiteral("Raw"), true},   {QStringLiteral("Adjust"), true},
        {QStringLiteral("Time"), true}};
    QList<QStringList> rows;
    for (const ResultListRow& row : part.rows)
        rows.append({PlaceText(row), row.name, row.club, PointsText(row.resultPoint),
                     PointsText(row.rawPoint), PointsText(row.adjustPoint), TimeOrStatus(row)});
    return Table(columns, rows);
}

} // namespace

QByteArray ResultListText(const ResultList& list) {
    QStringList lines = {QStringLiteral("%1 - results").arg(list.eventName),
                         QStringLiteral("Prepared %1").arg(PreparedText(list))};
    for (const ResultListPart& part : list.parts) {
        lines.append(QString());
        lines.append(ResultPartTitle(list, part, true));
        // Any kind other than Score gets the four columns of FootLines.
        lines += list.kind == ResultList::Kind::Score ? ScoreLines(part) : FootLines(part);
    }
    if (list.parts.isEmpty()) {
        lines.append(QString());
        lines.append(QStringLiteral("No courses."));
    }
    // join sets line ends only between the lines; the added one closes the last line.
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace kavro::tool
