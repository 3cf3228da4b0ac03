#pragma once

#include <QVariant>
#include <QtGlobal>

namespace kavro {

// One line of a CclsSort list.
struct CclsSortLine {
    QVariant SortKey;     // number or string the line is sorted by
    QVariant Item;        // the string, 32-bit integer or object reference added
    QVariant ItemLabel;   // optional label (AddObjectByStringKey); invalid when not given
    qint32 RankOrder = 0; // filled by CalcRankOrder
};

} // namespace kavro
