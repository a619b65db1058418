#pragma once

#include "text/itemcodes.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace sg {

// Read access to the item codes of a text. Positions 1..Length() hold the codes; every other
// position reads icEnd, like the sentinels at both ends of the editor's buffer.
class TSGTextSource {
public:
    virtual ~TSGTextSource() = default;
    virtual TItemCode At(qsizetype position) const = 0;
    virtual qsizetype Length() const = 0;
};

// A text held as a plain array of codes (hidden layouts, tests, benchmarks).
class TSGItemText final : public TSGTextSource {
public:
    TItemCode At(qsizetype position) const override;
    qsizetype Length() const override { return qsizetype(m_codes.size()); }

    void Append(TItemCode code) { m_codes.push_back(code); }
    // One code per UTF-16 unit; "\n" becomes a paragraph break and "\t" a tab.
    void AppendText(const QString &text);
    void Clear() { m_codes.clear(); }

private:
    std::vector<TItemCode> m_codes;
};

} // namespace sg
