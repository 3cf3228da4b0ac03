// Loading the entry list file into the entry store.
#include "clsEntryData.h"

#include "CclsSplit.h"
#include "ClientLibrary.h"
#include "EntryFieldTable.h"
#include "NumberText.h"
#include "TextHelpers.h"
#include "TextResources.h"

#include <algorithm>
#include <vector>

namespace kavro {

namespace {

const QString kTab = QStringLiteral("\t");

// What the loader does with one column of the entry list.
struct ColumnSpec {
    int kind = 0; // kind number of the field table; 0 = column not read
    QString optionName;
};

// Lines without a tab are comma separated: their commas become tabs.
QString WithTabSeparators(const QString& line) {
    if (line.contains(QLatin1Char('\t')))
        return line;
    QString tabbed = line;
    tabbed.replace(QLatin1Char(','), QLatin1Char('\t'));
    return tabbed;
}

bool IsEmptyOrTabsOnly(const QString& line) {
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == QLatin1Char('\t'); });
}

// An unknown heading that reads "ENTRY..." or "エントリー..." once full-width
// characters are made narrow and upper case and blanks are removed.
bool IsEntryNumberHeading(const QString& heading) {
    WidthOptions options;
    options.letters = options.digits = options.space = options.symbols = options.toUpper = true;
    const QString normalized = RemoveSpaces(NormalizeWidth(heading, options));
    static const QString kKatakanaEntry = QStringLiteral(u"\u30A8\u30F3\u30C8\u30EA\u30FC");
    return normalized.startsWith(QLatin1String("ENTRY")) || normalized.startsWith(kKatakanaEntry);
}

std::int32_t SexCode(const QString& field) {
    static const QString kMale = QStringLiteral(u"\u7537");
    static const QString kFemale = QStringLiteral(u"\u5973");
    if (field == QLatin1String("M") || field == QLatin1String("H") || field == kMale)
        return 1;
    if (field == QLatin1String("W") || field == QLatin1String("F") || field == QLatin1String("D") ||
        field == kFemale)
        return 2;
    return 0;
}

void StoreField(clsEntryItem& entry, const ColumnSpec& column, const QString& field) {
    switch (column.kind) {
    case EntryFieldTable::kUnknown:
        entry.OptionValueTable().Add(field, column.optionName);
        break;
    case EntryFieldTable::kEntryNumber:
        entry.SetEntryNumber(ReadInt32(field));
        break;
    case EntryFieldTable::kName1:
        entry.SetRunnerName1(field);
        break;
    case EntryFieldTable::kClub1:
        entry.SetClubName1(field);
        break;
    case EntryFieldTable::kCountry1:
        entry.SetCountryName1(field);
        break;
    case EntryFieldTable::kName2:
        entry.SetRunnerName2(field);
        break;
    case EntryFieldTable::kClub2:
        entry.SetClubName2(field);
        break;
    case EntryFieldTable::kCountry2:
        entry.SetCountryName2(field);
        break;
    case EntryFieldTable::kAge:
        entry.SetAge(ReadInt32(field));
        break;
    case EntryFieldTable::kSex:
        entry.SetSex(SexCode(field));
        break;
    case EntryFieldTable::kCardNumber:
        entry.SetCardNumber(ReadInt32(field));
        break;
    case EntryFieldTable::kCardMemo:
        entry.SetCardMemo(field);
        break;
    case EntryFieldTable::kPhone:
        entry.SetPhoneNumber(field);
        break;
    case EntryFieldTable::kMemo:
        entry.SetMemo(field);
        break;
    default:
        break;
    }
}

QString FilePosition(int linePosition) {
    return QStringLiteral(" ( ") + clsEntryData::kEntryFileName + QStringLiteral(": ") +
           QString::number(linePosition) + QStringLiteral(" )");
}

} // namespace

QString clsEntryData::DuplicateFieldMessage() {
    return ResourceText(QStringLiteral("RES_CLIENT_DUPLICATE_FIELD"), false) +
           QStringLiteral(" ( ") + kEntryFileName + QStringLiteral(" )");
}

QString clsEntryData::WrongEntryNumberMessage(int linePosition) {
    return ResourceText(QStringLiteral("RES_MESSAGE_WRONG_ENTRY_NUMBER"), false) +
           FilePosition(linePosition);
}

QString clsEntryData::DuplicateEntryNumberMessage(const clsEntryItem& entry, int linePosition) {
    return ResourceText(QStringLiteral("RES_MESSAGE_DUPLICATE_ENTRY_NUMBER"), false) +
           QStringLiteral(" ") + entry.EntryNumberToString(QStringLiteral("[000]")) +
           FilePosition(linePosition);
}

// The first line that is not exactly empty is the heading line; a file whose
// heading would be its last line (or that has no lines) loads nothing and
// reports nothing. Columns are classified by a new field table of the client
// library; an unknown heading that reads as "entry ..." is the entry number,
// every other unknown heading an option column. Columns from position
// kMaxColumns on, and unknown columns without a heading, are not read.
void clsEntryData::LoadEntryLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const int last = static_cast<int>(lines.size()) - 1;
    int headingPosition = 0;
    while (headingPosition < last && lines[headingPosition].isEmpty())
        ++headingPosition;
    if (headingPosition == last)
        return;

    CclsSplit split;
    split.SetExpression(WithTabSeparators(lines[headingPosition]), kTab);
    const int lastColumn = std::min(split.Bound(), kMaxColumns - 1);
    std::vector<ColumnSpec> columns(static_cast<std::size_t>(std::max(lastColumn + 1, 0)));
    const std::unique_ptr<EntryFieldTable> fieldTable = Client().NewEntryFieldTable();
    for (int column = 0; column <= lastColumn; ++column) {
        ColumnSpec& spec = columns[static_cast<std::size_t>(column)];
        const QString heading = split.Value(column);
        spec.kind = fieldTable ? fieldTable->FieldKind(heading) : EntryFieldTable::kUnknown;
        if (spec.kind != EntryFieldTable::kUnknown)
            continue;
        if (IsEntryNumberHeading(heading)) {
            spec.kind = EntryFieldTable::kEntryNumber;
        } else if (heading.isEmpty()) {
            spec.kind = 0;
        } else {
            spec.optionName = heading;
            if (!mOptionFieldNameList.Add(heading, heading)) {
                mDataErrorList.append(DuplicateFieldMessage());
                mOptionFieldNameList.Clear();
                return;
            }
        }
    }

    mEntryTable.Reserve(last - headingPosition);
    mNoUseEntryTable.Reserve(last - headingPosition);
    const int optionCount = mOptionFieldNameList.Count();
    for (int position = headingPosition + 1; position <= last; ++position) {
        const QString line = WithTabSeparators(lines[position]);
        if (IsEmptyOrTabsOnly(line))
            continue;
        split.SetExpression(line, kTab);
        auto entry = std::make_shared<clsEntryItem>();
        entry->OptionValueTable().Reserve(optionCount);
        for (int column = 0; column <= lastColumn; ++column)
            StoreField(*entry, columns[static_cast<std::size_t>(column)], split.Value(column));
        if (entry->EntryNumber() == 0) {
            mDataErrorList.append(WrongEntryNumberMessage(position));
        } else if (!mEntryTable.Add(entry, entry->ObjectId())) {
            mDataErrorList.append(DuplicateEntryNumberMessage(*entry, position));
        } else {
            mNoUseEntryTable.Add(entry, entry->ObjectId());
        }
    }
}

} // namespace kavro
