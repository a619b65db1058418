/*
 * Reduces a desktop colour to what a colour type can show: channels the type lacks become 0, and
 * the others are switched, raised or kept.
 */
#include "text/snapcolor.h"

namespace sg {
namespace {

int onOff(int channel)
{
    return channel >= 128 ? 255 : channel;
}

int lowestLevelLit(int channel)
{
    // Sets the low five bits, so 0 becomes 0x1F and 0x45 becomes 0x5F.
    return channel | 0x1F;
}

} // namespace

TColorValue SnapColor(TColorValue rgb, int colorType)
{
    rgb &= 0xFFFFFF;
    const int r = RedOf(rgb);
    const int g = GreenOf(rgb);
    const int b = BlueOf(rgb);
    switch (colorType) {
    case 0:
        return MakeColorValue(onOff(r), 0, 0);
    case 1:
        return MakeColorValue(onOff(r), onOff(g), 0);
    case 2:
        return MakeColorValue(onOff(r), onOff(g), onOff(b));
    case 3:
        // Black is tested first because lowestLevelLit would turn it into red 0x1F.
        return rgb > 0 ? MakeColorValue(lowestLevelLit(r), 0, 0) : 0;
    case 4:
        return MakeColorValue(lowestLevelLit(r), lowestLevelLit(g), 0);
    case 5:
        return MakeColorValue(lowestLevelLit(r), lowestLevelLit(g), lowestLevelLit(b));
    case 6:
        return MakeColorValue(r, 0, 0);
    case 7:
        return MakeColorValue(r, g, 0);
    default:
        return rgb;
    }
}

} // namespace sg
