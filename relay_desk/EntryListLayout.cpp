/*
 * Works out from the heading line of an entry list what each column holds, and then picks fields
 * out of the data lines by that layout. Read builds the layout once; ColumnOf and OptionColumn
 * turn a kind or a heading into a column, and Field cuts that column out of a line. Lines are
 * split at each separator, with no treatment of quotes.
 */
#include "EntryListLayout.h"

#include "EntryFieldTable.h"
#include "KeyedList.h"
#include "NumberText.h"
#include "TextHelpers.h"

#include <algorithm>

namespace kavro {

namespace {

// The highest kind number a column can have and still be read.
constexpr int kKindSlots = 32;

} // namespace

// Width, case and spaces are evened out first, so "Entry No." becomes "ENTRYNO." and matches by
// its start.
bool EntryListLayout::IsEntryNumberHeading(const QString& heading) {
    WidthOptions options;
    options.letters = options.digits = options.space = options.symbols = options.toUpper = true;
    const QString normalized = RemoveSpaces(NormalizeWidth(heading, options));
    static const QString kKatakanaEntry = QStringLiteral(u"\u30A8\u30F3\u30C8\u30EA\u30FC");
    return normalized.startsWith(QLatin1String("ENTRY")) || normalized.startsWith(kKatakanaEntry);
}

// The field table decides first; without one, only entry number, empty and option headings are
// told apart. A heading that nothing else claims becomes an option column, and a repeated option
// gives up the whole reading, with no layout and the flag set. If two columns have the same kind,
// the later one is found by ColumnOf.
EntryListLayout::Reading EntryListLayout::Read(const QString& headingLine,
                                               const EntryFieldTable* fieldTable) {
    auto layout = std::make_shared<EntryListLayout>();
    layout->kindColumns_.assign(kKindSlots, -1);
    const QChar separator = SeparatorOf(headingLine);
    const QList<QStringView> headings = QStringView(headingLine).split(separator);
    const int lastColumn = std::min(static_cast<int>(headings.size()), kMaxColumns) - 1;
    KeyedList<int> seenOptions;
    for (int column = 0; column <= lastColumn; ++column) {
        Column spec;
        const QString heading = TrimSpaces(headings[column]).toString();
        spec.kind = fieldTable ? fieldTable->FieldKind(heading) : EntryFieldTable::kUnknown;
        if (spec.kind == EntryFieldTable::kUnknown) {
            if (IsEntryNumberHeading(heading)) {
                spec.kind = EntryFieldTable::kEntryNumber;
            } else if (heading.isEmpty()) {
                // Kind 0 keeps the column's place in the count, but ColumnOf never finds it.
                spec.kind = 0;
            } else {
                if (!seenOptions.Add(column, heading))
                    return Reading{nullptr, true};
                spec.optionName = heading;
                layout->optionColumns_.push_back(column);
                layout->optionNames_.append(heading);
            }
        }
        if (spec.kind > 0 && spec.kind < kKindSlots)
            layout->kindColumns_[static_cast<std::size_t>(spec.kind)] = column;
        layout->columns_.push_back(std::move(spec));
    }
    return Reading{std::move(layout), false};
}

int EntryListLayout::ColumnOf(int kind) const {
    if (kind <= 0 || kind >= static_cast<int>(kindColumns_.size()))
        return -1;
    return kindColumns_[static_cast<std::size_t>(kind)];
}

int EntryListLayout::OptionColumn(const QString& heading) const {
    for (std::size_t i = 0; i < optionColumns_.size(); ++i)
        if (optionNames_[static_cast<qsizetype>(i)].compare(heading, Qt::CaseInsensitive) == 0)
            return optionColumns_[i];
    return -1;
}

// One tab anywhere makes the line tab-separated, so commas then belong to the fields. The choice
// is made for each line by itself.
QChar EntryListLayout::SeparatorOf(QStringView line) {
    return line.contains(u'\t') ? QChar(u'\t') : QChar(u',');
}

// Only separators may occur: ",,," and an empty line are blank, but ", ," is not.
bool EntryListLayout::IsBlankLine(QStringView line) {
    const QChar separator = SeparatorOf(line);
    return std::all_of(line.begin(), line.end(), [separator](QChar c) { return c == separator; });
}

// For "12,Foxes,M" and column 1, the loop steps past the comma at 2, so the field runs from 3 up
// to the comma at 8 and gives "Foxes". A line with too few fields gives an empty view. The result
// points into the given line and must not outlive its text.
QStringView EntryListLayout::Field(QStringView line, int column) const {
    if (column < 0 || column > LastColumn())
        return {};
    const QChar separator = SeparatorOf(line);
    qsizetype start = 0;
    for (int skipped = 0; skipped < column; ++skipped) {
        const qsizetype at = line.indexOf(separator, start);
        if (at < 0)
            return {};
        start = at + 1;
    }
    qsizetype end = line.indexOf(separator, start);
    if (end < 0)
        end = line.size();
    return TrimSpaces(line.sliced(start, end - start));
}

std::int32_t EntryListLayout::EntryNumberOf(QStringView line) const {
    return NumberOf(FieldOfKind(line, EntryFieldTable::kEntryNumber));
}

std::int32_t EntryListLayout::NumberOf(QStringView field) {
    return ReadInt32(field);
}

// The match is exact and case-sensitive, so "m" gives 0 like any other unknown text.
std::int32_t EntryListLayout::SexCode(QStringView field) {
    if (field == u"M" || field == u"H" || field == u"\u7537")
        return 1;
    if (field == u"W" || field == u"F" || field == u"D" || field == u"\u5973")
        return 2;
    return 0;
}

} // namespace kavro
