/*
 * Collects what the page file needs from one laid-out page of an editor. BuildEmbPage first sets
 * the picture and background, then walks the page's lines and the items placed on them. An item
 * for which fieldObject finds an object becomes a TEmbFieldSource, gets its colour from
 * setFieldColor and is rendered by the one TEmbFieldRenderer made for the page. Other items are
 * passed over, as they need no field record.
 */
#include "text/embpagebuilder.h"

#include "text/colorkinds.h"
#include "text/colortype.h"
#include "text/embrender.h"
#include "text/glyphprovider.h"
#include "text/sgedit.h"

namespace sg {
namespace {

// The object of a live field's code, or nothing when the code is no field (or its index is
// not in the list).
std::optional<decltype(TEmbFieldSource::Object)> fieldObject(const TSGDocumentObjects &objects,
                                                             TItemCode code)
{
    const int index = ObjectIndexOf(code);
    switch (FamilyOf(code)) {
    case icTime:
        if (index < objects.TimeFormats.Count())
            return objects.TimeFormats.Items(index);
        break;
    case icTemperature:
        if (index < objects.TempFormats.Count())
            return objects.TempFormats.Items(index);
        break;
    case icCounter:
        if (index < objects.Counters.Count())
            return objects.Counters.Items(index);
        break;
    default:
        break;
    }
    // Reached for other families and for an index at or past the end of its list; the caller then
    // skips the item.
    return std::nullopt;
}

// Sets the field's colour from the colour code in effect: a kind, or a custom pair.
void setFieldColor(TEmbFieldSource &field, const TSGDocumentObjects &objects, int color)
{
    // Without the custom bit the colour code is itself the kind, and the custom pair keeps its
    // defaults.
    if (!(color & int(icCustomColor))) {
        field.ColorKind = color;
        return;
    }
    const int pair = CustomColorIndexOf(TItemCode(color));
    // A pair missing from the list leaves the field at kind 0 with the default pair.
    if (pair >= objects.TextColors.Count())
        return;
    field.ColorKind = kCustomColorKind;
    field.CustomFore = objects.TextColors.Items(pair).ForeColor;
    field.CustomBack = objects.TextColors.Items(pair).BackColor;
}

} // namespace

TEmbPage BuildEmbPage(TSGEdit &edit, int page)
{
    TSGTextLayout &layout = edit.Layout;
    const TSGPageSettings &settings = layout.PageSettings();
    TEmbPage out;
    out.Picture = layout.SignPageImage(page);
    out.Background = settings.BkgndColor;
    QImage background;
    // Set only when there are bytes and they load as a picture; the decoded image itself is not
    // used further.
    out.HasBackgroundPicture =
        !edit.Objects.Background.Bytes.isEmpty() && edit.Objects.Background.LoadInto(background);

    const std::vector<TSGPageInfo> &pages = layout.TextInfo().Pages;
    // Picture, background and the picture flag are already set here, so such a page comes back
    // complete but without fields.
    if (page < 0 || page >= int(pages.size()))
        return out;
    const TSGPageInfo &info = pages[size_t(page)];
    const TSGTextArea area = layout.TextArea(kPaintSignPage, page);
    // Runs parallel to info.Lines: places[i] belongs to line i.
    const std::vector<TSGPlacedLine> places = layout.PlaceLines(info, area);
    TEmbFieldRenderer renderer(SignColorType(), settings.BkgndColor, settings.CharSpace);
    for (size_t i = 0; i < info.Lines.size(); ++i) {
        const TSGLineInfo &line = info.Lines[i];
        for (const TSGPlacedItem &item : layout.PlaceLine(line, area)) {
            auto object = fieldObject(edit.Objects, item.Code);
            if (!object)
                continue;
            const TGlyphFace &face = layout.FaceOf(item.Font);
            TEmbFieldSource field;
            field.Object = std::move(*object);
            field.X = item.X;
            field.LineTop = places[i].Top;
            // Together with LineTop this gives the line's baseline, on which the renderer sets the
            // field whatever its own font size.
            field.LineAscent = line.Ascent;
            field.Font = face.PaintFont();
            setFieldColor(field, edit.Objects, item.Color);
            // Passing the layout's own face keeps the field's width equal to the room the layout
            // measured for it.
            out.Fields.push_back(renderer.Render(field, face));
        }
    }
    return out;
}

} // namespace sg
