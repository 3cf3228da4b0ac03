#pragma once

#include <QString>

namespace kavro {

// Classifies the headings of an entry list file. Kinds: 1 unknown heading,
// 2 entry number, 5 name 1, 6 club 1, 7 country 1, 8 name 2, 9 club 2,
// 10 country 2, 11 age or school year, 12 sex, 14 card number, 15 card memo,
// 16 phone number, 17 memo.
class EntryFieldTable {
public:
    static constexpr int kUnknown = 1;
    static constexpr int kEntryNumber = 2;
    static constexpr int kName1 = 5;
    static constexpr int kClub1 = 6;
    static constexpr int kCountry1 = 7;
    static constexpr int kName2 = 8;
    static constexpr int kClub2 = 9;
    static constexpr int kCountry2 = 10;
    static constexpr int kAge = 11;
    static constexpr int kSex = 12;
    static constexpr int kCardNumber = 14;
    static constexpr int kCardMemo = 15;
    static constexpr int kPhone = 16;
    static constexpr int kMemo = 17;

    virtual ~EntryFieldTable() = default;
    // Kind of a trimmed heading, exactly as written.
    virtual int FieldKind(const QString& heading) const = 0;
};

} // namespace kavro
