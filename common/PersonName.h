#pragma once

#include <QString>

namespace kavro {

// A person's name in its two roles, as IOF XML and other lists want it.
struct PersonNameParts {
    QString family;
    QString given;
};

// The one rule for a name typed or imported as one string:
// - with a comma, "Family, Given" ("Dubois, James");
// - in Japanese, Chinese or Korean script (IsFamilyNameFirst) family name
//   first, split at the first blank, also the ideographic one ("山田 花子":
//   family 山田, given 花子);
// - any other name given names first, the last word the family name ("Anna
//   Maria Berg": family Berg, given Anna Maria).
// A name of one word is the family name alone. Blanks around the parts are
// dropped.
PersonNameParts SplitPersonName(const QString& name);

// The name shown for a family and a given name: family name first in
// Japanese, Chinese or Korean script ("山田 花子"), else given name first
// ("Anna Maria van der Berg"); the one part alone when the other is empty.
QString JoinPersonName(const QString& family, const QString& given);

// The roles of a runner's name: the family and given names the name came
// with (from an entry or start list), as long as the name is still made of
// them (in either order, blanks aside); otherwise, for a name typed or
// imported as one string or changed since, SplitPersonName of the name.
PersonNameParts PersonNameOf(const QString& name, const QString& family, const QString& given);

} // namespace kavro
