#pragma once

#include "text/colorvalue.h"
#include "text/sgobjectlist.h"

namespace sg {

// A custom colour pair (colour kind 26): glyph colour and background colour.
class TSGTextColor final : public TSGObject {
public:
    TColorValue ForeColor = 0x0000FF;
    TColorValue BackColor = 0;

    TSGTextColor() = default;
    TSGTextColor(TColorValue fore, TColorValue back) : ForeColor(fore), BackColor(back) {}

    void Assign(const TSGTextColor &other) { *this = other; }
    bool Equals(const TSGTextColor &other) const;
    bool Equals(const TSGObject &other) const override;

    void SaveToStream(TByteWriter &stream) const override;
    void LoadFromStream(TByteReader &stream) override;
    std::unique_ptr<TSGObject> Clone() const override
    {
        return std::make_unique<TSGTextColor>(*this);
    }
    static qsizetype MinStreamBytes(int32_t) { return 8; }
};

// The document's custom colour pairs; their indexes have 15 bits in a colour switch.
class TSGTextColorList final : public TSGObjectListOf<TSGTextColor> {
public:
    TSGTextColorList() : TSGObjectListOf<TSGTextColor>(kMaxCustomColorCount) {}
};

} // namespace sg
