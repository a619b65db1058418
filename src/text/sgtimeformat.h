#pragma once

#include "text/sgobjectlist.h"

#include <QString>

namespace sg {

// A date/time field: its format and which locale renders it.
class TSGTimeFormat final : public TSGObject {
public:
    // Bit 0 set: the system's default locale; clear: the alternate English locale.
    uint32_t Flags = 1;

    TSGTimeFormat() = default;
    TSGTimeFormat(uint32_t flags, const QString &format);

    // Every format set passes through normalisation.
    const QString &Format() const { return m_format; }
    void SetFormat(const QString &format);

    void Assign(const TSGTimeFormat &other) { *this = other; }
    bool Equals(const TSGTimeFormat &other) const;
    bool Equals(const TSGObject &other) const override;

    // Flags, then the format as a short string (normalised again on reading).
    void SaveToStream(TByteWriter &stream) const override;
    void LoadFromStream(TByteReader &stream) override;
    std::unique_ptr<TSGObject> Clone() const override
    {
        return std::make_unique<TSGTimeFormat>(*this);
    }
    static qsizetype MinStreamBytes(int32_t) { return 5; }

private:
    QString m_format = QStringLiteral("yyyy/m/d h:nn");
};

} // namespace sg
