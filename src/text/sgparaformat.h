#pragma once

#include "text/sgobjectlist.h"

namespace sg {

// Indents of a paragraph in pixels: of its first line and of every other line.
class TSGParaFormat final : public TSGObject {
public:
    int32_t FirstIndent = 0;
    int32_t LeftIndent = 0;

    void Assign(const TSGParaFormat &other) { *this = other; }
    bool Equals(const TSGParaFormat &other) const;
    bool Equals(const TSGObject &other) const override;

    // A reserved 0, then the two indents.
    void SaveToStream(TByteWriter &stream) const override;
    void LoadFromStream(TByteReader &stream) override;
    std::unique_ptr<TSGObject> Clone() const override
    {
        return std::make_unique<TSGParaFormat>(*this);
    }
    static qsizetype MinStreamBytes(int32_t) { return 12; }
};

// The document's paragraph formats; created holding the default format as entry 0.
class TSGParaFormats final : public TSGObjectListOf<TSGParaFormat> {
public:
    TSGParaFormats() { NewItem(); }
};

} // namespace sg
