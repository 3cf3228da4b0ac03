#include "PlainTextTable.h"

#include <algorithm>

namespace kavro {

namespace {

bool IsWide(char32_t code) {
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
}

} // namespace

int DisplayWidth(QStringView text) {
    int width = 0;
    for (const char32_t code : text.toUcs4())
        width += IsWide(code) ? 2 : 1;
    return width;
}

QString PadToDisplayWidth(const QString& text, int width, bool right) {
    const QString fill(std::max(0, width - DisplayWidth(text)), u' ');
    return right ? fill + text : text + fill;
}

QStringList PlainTextTableLines(const QList<QStringList>& lines, const QList<bool>& rightAligned) {
    QList<int> widths;
    for (const QStringList& cells : lines) {
        if (widths.size() < cells.size())
            widths.resize(cells.size(), 0);
        for (qsizetype i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(cells[i]));
    }
    QStringList table;
    for (const QStringList& cells : lines) {
        QStringList padded;
        for (qsizetype i = 0; i < widths.size(); ++i)
            padded.append(PadToDisplayWidth(i < cells.size() ? cells[i] : QString(), widths[i],
                                            rightAligned.value(i, false)));
        QString line = padded.join(QStringLiteral("  "));
        while (line.endsWith(u' '))
            line.chop(1);
        table.append(line);
    }
    return table;
}

} // namespace kavro
