/*
 * Builds the ordered colour list for a sign colour type and converts between list positions and
 * colour kinds. Both conversions go through ColorListKinds, so they agree with the list shown.
 */
#include "text/colorlist.h"

#include "text/colorkinds.h"

namespace sg {
namespace {

bool hasCustomItem(int colorType)
{
    return colorType >= 4;
}

bool isLevelKind(int kind)
{
    return kind >= kFirstLevelKind && kind <= kLastLevelKind;
}

} // namespace

QList<int> ColorListKinds(int colorType)
{
    QList<int> kinds;
    switch (colorType) {
    case 0:
        kinds = {0, 12};
        break;
    case 3:
    case 6:
        kinds = {0, 27, 28, 29, 30, 31, 32, 12};
        break;
    case 1:
    case 4:
    case 7:
        for (int k = 0; k <= 20; ++k)
            kinds.append(k);
        break;
    default:
        kinds = {21, 0, 1,  22, 2,  23, 24, 3,  4,  5,  6,  7,  25,
                 8,  9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        break;
    }
    if (hasCustomItem(colorType))
        kinds.append(kCustomColorKind);
    return kinds;
}

int ColorListKind(int colorType, int index)
{
    // No list is empty, so kinds[0] is always there.
    const QList<int> kinds = ColorListKinds(colorType);
    return index >= 0 && index < kinds.size() ? kinds[index] : kinds[0];
}

// Kinds missing from the list are first replaced by a near one: for type 3, kind 17 becomes 12, at
// index 7; for type 1, kind 22 becomes 1, at index 1. What is still not found gives 0.
int ColorListIndex(int colorType, int kind)
{
    if (isLevelKind(kind) && colorType != 3 && colorType != 6)
        return 0;
    if (colorType == 1 || colorType == 4 || colorType == 7)
        kind = AdaptColorKind(kind, 1);
    else if (colorType == 0 || colorType == 3 || colorType == 6)
        kind = kind >= 12 && kind <= 20 ? 12 : kind;
    const qsizetype index = ColorListKinds(colorType).indexOf(kind);
    return index < 0 ? 0 : int(index);
}

} // namespace sg
