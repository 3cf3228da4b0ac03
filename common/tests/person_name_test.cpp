// The one rule for family and given names: a name given as one string is
// split by its script, a name that came in two parts keeps them while it is
// made of them.

#include "PersonName.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavro {
namespace {

TEST(PersonNameTest, ANameOfOneStringIsSplitByItsScript) {
    struct Case {
        QString name, family, given;
    };
    const std::vector<Case> cases = {
        {"James Dubois", "Dubois", "James"},       // Latin: given name first
        {"Anna Maria Berg", "Berg", "Anna Maria"}, // the last word is the family name
        {"Sato Taro", "Taro", "Sato"},             // typed in Latin letters: the same rule
        {"Dubois, James", "Dubois", "James"},      // "Family, Given"
        {"山田 花子", "山田", "花子"},             // Japanese: family name first
        {"山田\u3000花子", "山田", "花子"},        // ideographic space
        {"やまだ はなこ", "やまだ", "はなこ"},     // kana
        {"김 민준", "김", "민준"},                 // Korean
        {"王 小 明", "王", "小 明"},               // the first word is the family name
        {"Collins", "Collins", ""},                // one word: the family name alone
        {"山田花子", "山田花子", ""},              // no blank: kept whole
        {"  James   Dubois ", "Dubois", "James"},  // blanks around and between
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const PersonNameParts parts = SplitPersonName(c.name);
        EXPECT_EQ(parts.family, c.family) << c.name.toStdString();
        EXPECT_EQ(parts.given, c.given) << c.name.toStdString();
    }
}

// A name that came with its parts keeps them while it is made of them (in
// either order); a name changed since is split again.
TEST(PersonNameTest, ANameKeepsThePartsItCameWithWhileItIsMadeOfThem) {
    struct Case {
        QString family, given;
        QString shown;               // JoinPersonName
        QString name;                // the runner's name now
        QString outFamily, outGiven; // PersonNameOf
    };
    const std::vector<Case> cases = {
        {"van der Berg", "Anna Maria", "Anna Maria van der Berg", "Anna Maria van der Berg",
         "van der Berg", "Anna Maria"},
        {"van der Berg", "Anna Maria", "Anna Maria van der Berg", "van der Berg Anna Maria",
         "van der Berg", "Anna Maria"},
        {"Sato", "Taro", "Taro Sato", "SATO Taro", "Taro", "SATO"}, // changed: split
        {"Sato", "Taro", "Taro Sato", "Sato Taro", "Sato", "Taro"},
        {"山田", "花子", "山田 花子", "山田\u3000花子", "山田", "花子"},
        {"Ng", "", "Ng", "Ng", "Ng", ""},
        {"", "Madonna", "Madonna", "Madonna", "", "Madonna"},
        {"Berg", "Anna", "Anna Berg", "Eva Lind", "Lind", "Eva"}, // another name now
        {"", "", "", "Eva Lind", "Lind", "Eva"},                  // a name of one string
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinPersonName(c.family, c.given), c.shown) << c.shown.toStdString();
        const PersonNameParts parts = PersonNameOf(c.name, c.family, c.given);
        EXPECT_EQ(parts.family, c.outFamily) << c.name.toStdString();
        EXPECT_EQ(parts.given, c.outGiven) << c.name.toStdString();
    }
}

} // namespace
} // namespace kavro
