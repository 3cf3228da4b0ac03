#pragma once

#include "EntryListLayout.h"
#include "KeyedList.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace kavro {

// One entry of the entry list: the entry number and the personal data of one
// runner. The loader fills it once; afterwards only the entry store changes
// it, and only its related list.
//
// A loaded entry keeps the line it came from (shared with the list of lines,
// not copied) and the layout of its file, and takes its text fields and
// option values from the line when they are asked for; only the numbers are
// read at load. The setters and the option value table take memory of their
// own only once they are used, the related list once it holds an id.
class clsEntryItem {
public:
    // The marker that stands alone in the related list of a cancelled entry.
    static inline const QString kCancelMarker = QStringLiteral("RELATE_TO_CANCEL");
    // Object ids of entries: this prefix and the entry number.
    static inline const QString kObjectIdPrefix = QStringLiteral("ENTRY_");
    // Keys compare without regard to letter case, the marker too.
    static bool IsCancelMarker(QStringView id) {
        return id.compare(kCancelMarker, Qt::CaseInsensitive) == 0;
    }

    clsEntryItem() = default;
    clsEntryItem(const clsEntryItem&) = delete;
    clsEntryItem& operator=(const clsEntryItem&) = delete;

    QString RunnerName1() const { return Text(kRunnerName1); }
    QString RunnerName2() const { return Text(kRunnerName2); }
    QString ClubName1() const { return Text(kClubName1); }
    QString ClubName2() const { return Text(kClubName2); }
    QString CountryName1() const { return Text(kCountryName1); }
    QString CountryName2() const { return Text(kCountryName2); }
    std::int32_t Sex() const { return mSex; }
    std::int32_t Age() const { return mAge; }
    QString Memo() const { return Text(kMemo); }
    QString CardMemo() const { return Text(kCardMemo); }
    QString PhoneNumber() const { return Text(kPhoneNumber); }
    std::int32_t CardNumber() const { return mCardNumber; }

    // Object ids of the runners that use this entry, each keyed by itself, in
    // the order they were related; or the cancel marker alone.
    KeyedList<QString>& RelatedRunnerObjectIdList();
    const KeyedList<QString>& RelatedRunnerObjectIdList() const;
    // The number of ids in the related list.
    int RelatedCount() const { return mRelated.Count(); }
    // Values of the option columns, keyed by the column heading.
    KeyedList<QString>& OptionValueTable();
    const KeyedList<QString>& OptionValueTable() const;
    // The value of an option column, "" when the entry has none.
    QString OptionValue(const QString& fieldName) const;

    const QString& ObjectId() const { return mObjectId; }
    std::int32_t EntryNumber() const { return mEntryNumber; }
    // The entry number through a number picture ("0000" gives 0007 for 7); an
    // empty picture gives the plain number.
    QString EntryNumberToString(const QString& formatExpression = QString()) const;

    // Setters used by the loader.
    void SetRunnerName1(const QString& value) { SetText(kRunnerName1, value); }
    void SetRunnerName2(const QString& value) { SetText(kRunnerName2, value); }
    void SetClubName1(const QString& value) { SetText(kClubName1, value); }
    void SetClubName2(const QString& value) { SetText(kClubName2, value); }
    void SetCountryName1(const QString& value) { SetText(kCountryName1, value); }
    void SetCountryName2(const QString& value) { SetText(kCountryName2, value); }
    void SetSex(std::int32_t value) { mSex = value; }
    void SetAge(std::int32_t value) { mAge = value; }
    void SetMemo(const QString& value) { SetText(kMemo, value); }
    void SetCardMemo(const QString& value) { SetText(kCardMemo, value); }
    void SetPhoneNumber(const QString& value) { SetText(kPhoneNumber, value); }
    void SetCardNumber(std::int32_t value) { mCardNumber = value; }
    // Sets the entry number and with it the object id ("ENTRY_" + number).
    void SetEntryNumber(std::int32_t value);
    // The line of the entry list this entry reads its text fields and option
    // values from, with the layout of its file.
    void SetLine(const QString& line, std::shared_ptr<const EntryListLayout> layout);

    // When the entry last entered its use table, as the entry store counts:
    // a later entry stands later in its table.
    std::uint64_t UseSequence() const { return mUseSequence; }
    void SetUseSequence(std::uint64_t sequence) { mUseSequence = sequence; }
    // Kept by the entry store: the use table (0, 1 or 2) that lists the
    // entry, -1 for none, and whether the entry moved since it was listed.
    int ListedUseTable() const { return mListedUseTable; }
    void SetListedUseTable(int table) { mListedUseTable = static_cast<std::int8_t>(table); }
    bool UseMovePending() const { return mUseMovePending; }
    void SetUseMovePending(bool pending) { mUseMovePending = pending; }

private:
    enum TextField {
        kRunnerName1,
        kRunnerName2,
        kClubName1,
        kClubName2,
        kCountryName1,
        kCountryName2,
        kMemo,
        kCardMemo,
        kPhoneNumber,
        kTextFieldCount
    };
    using OwnedTexts = std::array<QString, kTextFieldCount>;

    QString Text(TextField field) const;
    void SetText(TextField field, const QString& value);
    // The values of the option columns of the line, keyed by their headings.
    std::unique_ptr<KeyedList<QString>> OptionTableFromLine() const;

    QString mObjectId;
    std::int32_t mEntryNumber = 0;
    std::int32_t mSex = 0;
    std::int32_t mAge = 0;
    std::int32_t mCardNumber = 0;
    std::uint64_t mUseSequence = 0;
    std::int8_t mListedUseTable = -1;
    bool mUseMovePending = false;
    QString mLine;
    std::shared_ptr<const EntryListLayout> mLayout;
    std::unique_ptr<OwnedTexts> mOwnedTexts;                       // once a text setter ran
    mutable std::unique_ptr<KeyedList<QString>> mOptionValueTable; // once asked for
    // In the entry itself: the store reads it at every record that names the
    // entry, and an empty one holds no memory of its own.
    KeyedList<QString> mRelated;
};

using EntryItemPtr = std::shared_ptr<clsEntryItem>;
// Keyed lists of entries, keyed by ObjectId (or by a runner's object id).
using EntryItemList = KeyedList<EntryItemPtr>;

} // namespace kavro
