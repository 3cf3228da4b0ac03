#include "EntryListIndex.h"

#include "NumberText.h"
#include "TextDecoding.h"
#include "TextHelpers.h"
#include "clsEntryData.h"
#include "clsEntryItem.h"

#include <QStringView>

#include <algorithm>

namespace kavro::tool {

namespace {

// The entry number an id names, as the desk keys its entries: the prefix in
// any letter case and the number in shortest decimal form.
std::optional<int> EntryNumberOfId(const QString& id) {
    const QString& prefix = clsEntryItem::kObjectIdPrefix;
    if (!id.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = id.mid(prefix.size());
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number == 0 || QString::number(number) != digits)
        return std::nullopt;
    return number;
}

// The column the desk reads the entry number from: a probe line whose
// column i holds i + 1 is loaded under the heading, and the number the desk
// reads from it tells the column (the last entry number column wins, as in
// the loader). Nothing when the heading gives no entry number column or the
// list would load nothing at all.
std::optional<int> EntryNumberColumn(const QString& heading) {
    const int columns = std::min<int>(
        static_cast<int>(heading.count(u'\t') > 0 ? heading.count(u'\t') : heading.count(u',')) + 1,
        clsEntryData::kMaxColumns);
    QStringList probe;
    for (int column = 0; column < columns; ++column)
        probe.append(QString::number(column + 1));
    clsEntryData loader;
    loader.SetShowDataErrorWindow(false);
    loader.ReloadEntryList({heading, probe.join(u'\t')});
    if (loader.EntryTable().Count() != 1)
        return std::nullopt;
    const int number = (*loader.EntryTable().begin())->EntryNumber();
    if (number < 1 || number > columns)
        return std::nullopt;
    return number - 1;
}

// The text of one column of a line, split as the desk splits it: at tabs, or
// at commas when the line holds no tab.
QString ColumnText(QStringView line, int column) {
    const QChar separator = line.contains(u'\t') ? QChar(u'\t') : QChar(u',');
    qsizetype begin = 0;
    for (int i = 0; i < column; ++i) {
        const qsizetype next = line.indexOf(separator, begin);
        if (next < 0)
            return QString();
        begin = next + 1;
    }
    qsizetype end = line.indexOf(separator, begin);
    if (end < 0)
        end = line.size();
    return TrimSpaces(line.sliced(begin, end - begin).toString());
}

// The number the desk reads from a field (ReadInt32), with a short way for
// the common field of plain digits.
int FieldNumber(const QString& field) {
    constexpr qsizetype kPlainDigits = 9; // below 2^31 whatever they are
    if (!field.isEmpty() && field.size() <= kPlainDigits &&
        std::all_of(field.begin(), field.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        int value = 0;
        for (const QChar c : field)
            value = value * 10 + (c.unicode() - u'0');
        return value;
    }
    return ReadInt32(field);
}

} // namespace

QSet<QString> EntriesInList(const std::optional<QByteArray>& file, const QStringList& ids) {
    QSet<int> wanted;
    for (const QString& id : ids) {
        if (const std::optional<int> number = EntryNumberOfId(id))
            wanted.insert(*number);
    }
    QString text;
    QString ignored;
    if (wanted.isEmpty() || !file || !client::DecodeFileText(*file, &text, &ignored))
        return {};
    // The heading is the first line that is not exactly empty; only the
    // lines with a wanted number follow it into the loader.
    QStringList picked;
    std::optional<int> column;
    client::ForEachLine(text, [&](QStringView line) {
        if (picked.isEmpty()) {
            if (!line.isEmpty()) {
                picked.append(line.toString());
                column = EntryNumberColumn(picked.first());
            }
        } else if (column && wanted.contains(FieldNumber(ColumnText(line, *column)))) {
            picked.append(line.toString());
        }
    });
    if (picked.size() < 2)
        return {};
    clsEntryData loader;
    loader.SetShowDataErrorWindow(false);
    loader.ReloadEntryList(picked);
    QSet<QString> found;
    for (const QString& id : ids) {
        if (loader.EntryItem(id))
            found.insert(id);
    }
    return found;
}

} // namespace kavro::tool
