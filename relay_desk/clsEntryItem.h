#pragma once

#include "KeyedList.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace kavro {

// One entry of the entry list: the entry number and the personal data of one
// runner. The loader fills it once; afterwards only the entry store changes
// it, and only its related list.
class clsEntryItem {
public:
    // The marker that stands alone in the related list of a cancelled entry.
    static inline const QString kCancelMarker = QStringLiteral("RELATE_TO_CANCEL");
    // Object ids of entries: this prefix and the entry number.
    static inline const QString kObjectIdPrefix = QStringLiteral("ENTRY_");
    // Keys compare without regard to letter case, the marker too.
    static bool IsCancelMarker(const QString& id) {
        return id.compare(kCancelMarker, Qt::CaseInsensitive) == 0;
    }

    const QString& RunnerName1() const { return mRunnerName1; }
    const QString& RunnerName2() const { return mRunnerName2; }
    const QString& ClubName1() const { return mClubName1; }
    const QString& ClubName2() const { return mClubName2; }
    const QString& CountryName1() const { return mCountryName1; }
    const QString& CountryName2() const { return mCountryName2; }
    std::int32_t Sex() const { return mSex; }
    std::int32_t Age() const { return mAge; }
    const QString& Memo() const { return mMemo; }
    const QString& CardMemo() const { return mCardMemo; }
    const QString& PhoneNumber() const { return mPhoneNumber; }
    std::int32_t CardNumber() const { return mCardNumber; }

    // Object ids of the runners that use this entry, each keyed by itself, in
    // the order they were related; or the cancel marker alone.
    KeyedList<QString>& RelatedRunnerObjectIdList() { return mRelatedRunnerObjectIdList; }
    const KeyedList<QString>& RelatedRunnerObjectIdList() const {
        return mRelatedRunnerObjectIdList;
    }
    // Values of the option columns, keyed by the column heading.
    KeyedList<QString>& OptionValueTable() { return mOptionValueTable; }
    const KeyedList<QString>& OptionValueTable() const { return mOptionValueTable; }
    // The value of an option column, "" when the entry has none.
    QString OptionValue(const QString& fieldName) const;

    const QString& ObjectId() const { return mObjectId; }
    std::int32_t EntryNumber() const { return mEntryNumber; }
    // The entry number through a number picture ("0000" gives 0007 for 7); an
    // empty picture gives the plain number.
    QString EntryNumberToString(const QString& formatExpression = QString()) const;

    // Setters used by the loader.
    void SetRunnerName1(const QString& value) { mRunnerName1 = value; }
    void SetRunnerName2(const QString& value) { mRunnerName2 = value; }
    void SetClubName1(const QString& value) { mClubName1 = value; }
    void SetClubName2(const QString& value) { mClubName2 = value; }
    void SetCountryName1(const QString& value) { mCountryName1 = value; }
    void SetCountryName2(const QString& value) { mCountryName2 = value; }
    void SetSex(std::int32_t value) { mSex = value; }
    void SetAge(std::int32_t value) { mAge = value; }
    void SetMemo(const QString& value) { mMemo = value; }
    void SetCardMemo(const QString& value) { mCardMemo = value; }
    void SetPhoneNumber(const QString& value) { mPhoneNumber = value; }
    void SetCardNumber(std::int32_t value) { mCardNumber = value; }
    // Sets the entry number and with it the object id ("ENTRY_" + number).
    void SetEntryNumber(std::int32_t value);

private:
    QString mObjectId;
    std::int32_t mEntryNumber = 0;
    QString mRunnerName1;
    QString mRunnerName2;
    QString mClubName1;
    QString mClubName2;
    QString mCountryName1;
    QString mCountryName2;
    std::int32_t mSex = 0;
    std::int32_t mAge = 0;
    QString mMemo;
    QString mCardMemo;
    std::int32_t mCardNumber = 0;
    QString mPhoneNumber;
    KeyedList<QString> mRelatedRunnerObjectIdList;
    KeyedList<QString> mOptionValueTable;
};

using EntryItemPtr = std::shared_ptr<clsEntryItem>;
// Keyed lists of entries, keyed by ObjectId (or by a runner's object id).
using EntryItemList = KeyedList<EntryItemPtr>;

} // namespace kavro
