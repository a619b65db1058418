#pragma once

#include "text/sgobjectlist.h"

#include <QFont>
#include <QString>

namespace sg {

// A text font: face name, character set, style and size in points.
class TSGFont final : public TSGObject {
public:
    enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

    QString Name = QStringLiteral("Times New Roman");
    uint8_t Charset = 1;
    uint8_t Style = 0;
    int32_t Size = 8;

    TSGFont() = default;
    explicit TSGFont(const QFont &font);

    void Assign(const TSGFont &other) { *this = other; }
    // Names compare exactly, case included.
    bool Equals(const TSGFont &other) const;
    bool Equals(const TSGObject &other) const override;
    // Copies name, style and size to a desktop font (which has no character set).
    void ApplyTo(QFont &font) const;
    bool Matches(const QFont &font) const;

    void SaveToStream(TByteWriter &stream) const override;
    void LoadFromStream(TByteReader &stream) override;
    std::unique_ptr<TSGObject> Clone() const override { return std::make_unique<TSGFont>(*this); }
    static qsizetype MinStreamBytes(int32_t) { return 7; }
};

// The document's fonts; created holding the default font as entry 0.
class TSGFontList final : public TSGObjectListOf<TSGFont> {
public:
    TSGFontList() { NewItem(); }
};

} // namespace sg
