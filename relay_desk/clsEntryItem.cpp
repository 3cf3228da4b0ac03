/*
 * Serves an entry's texts and option values out of its list line on demand, using the file's
 * layout to find the columns. Text looks first at the owned texts and then at the line, and
 * OptionValue does the same with the option table. SetLine replaces the line and drops both, and
 * with nothing owned and no layout the result is empty.
 */
#include "clsEntryItem.h"

#include "EntryFieldTable.h"
#include "NumberText.h"

namespace kavro {

namespace {

// The column kind each text field is read from.
constexpr int kTextKinds[] = {
    EntryFieldTable::kName1, EntryFieldTable::kName2,    EntryFieldTable::kClub1,
    EntryFieldTable::kClub2, EntryFieldTable::kCountry1, EntryFieldTable::kCountry2,
    EntryFieldTable::kMemo,  EntryFieldTable::kCardMemo, EntryFieldTable::kPhone,
};

} // namespace

QString clsEntryItem::Text(TextField field) const {
    if (mOwnedTexts)
        return (*mOwnedTexts)[field];
    if (!mLayout)
        return QString();
    // The enum value is the index, so kTextKinds must keep the order of TextField: kClubName1 is 2
    // and picks kClub1.
    return mLayout->FieldOfKind(mLine, kTextKinds[field]).toString();
}

void clsEntryItem::SetText(TextField field, const QString& value) {
    if (!mOwnedTexts) {
        mOwnedTexts = std::make_unique<OwnedTexts>();
        for (int i = 0; i < kTextFieldCount; ++i)
            (*mOwnedTexts)[i] = Text(static_cast<TextField>(i));
    }
    (*mOwnedTexts)[field] = value;
}

// Owned texts and the option table take precedence over the line, so they are dropped here or they
// would go on answering with old values. References obtained from OptionValueTable are invalid
// afterwards.
void clsEntryItem::SetLine(const QString& line, std::shared_ptr<const EntryListLayout> layout) {
    mLine = line;
    mLayout = std::move(layout);
    mOwnedTexts.reset();
    mOptionValueTable.reset();
}

KeyedList<QString>& clsEntryItem::RelatedRunnerObjectIdList() {
    return mRelated;
}

const KeyedList<QString>& clsEntryItem::RelatedRunnerObjectIdList() const {
    return mRelated;
}

std::unique_ptr<KeyedList<QString>> clsEntryItem::OptionTableFromLine() const {
    auto table = std::make_unique<KeyedList<QString>>();
    if (!mLayout)
        return table;
    const std::vector<int>& columns = mLayout->OptionColumns();
    table->Reserve(static_cast<int>(columns.size()));
    // Position i gives both the column to read and the heading that becomes its key, so the two
    // lists must run in parallel.
    for (std::size_t i = 0; i < columns.size(); ++i)
        table->Add(mLayout->Field(mLine, columns[i]).toString(),
                   mLayout->OptionNames()[static_cast<qsizetype>(i)]);
    return table;
}

KeyedList<QString>& clsEntryItem::OptionValueTable() {
    if (!mOptionValueTable)
        mOptionValueTable = OptionTableFromLine();
    return *mOptionValueTable;
}

const KeyedList<QString>& clsEntryItem::OptionValueTable() const {
    if (!mOptionValueTable)
        mOptionValueTable = OptionTableFromLine();
    return *mOptionValueTable;
}

QString clsEntryItem::OptionValue(const QString& fieldName) const {
    // A table that exists answers first, so that changes made through OptionValueTable are seen;
    // otherwise one column is read and no table is built.
    if (mOptionValueTable)
        return mOptionValueTable->ValueOr(fieldName, QString());
    if (!mLayout)
        return QString();
    return mLayout->Field(mLine, mLayout->OptionColumn(fieldName)).toString();
}

QString clsEntryItem::EntryNumberToString(const QString& formatExpression) const {
    return FormatNumberPicture(mEntryNumber, formatExpression);
}

// Number and id change together: 7 gives ENTRY_7, without padding.
void clsEntryItem::SetEntryNumber(std::int32_t value) {
    mEntryNumber = value;
    mObjectId = kObjectIdPrefix + QString::number(value);
}

} // namespace kavro
