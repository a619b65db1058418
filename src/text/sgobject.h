#pragma once

#include <cstdint>
#include <memory>

namespace sg {

class TByteReader;
class TByteWriter;

// The version of the text object model this program writes.
inline constexpr int32_t kModelVersion = 1;

// Base of the objects a text refers to by index (fonts, pictures, live fields, paragraph
// formats, colour pairs). The owning list sets Version before each read or write.
class TSGObject {
public:
    virtual ~TSGObject() = default;

    int32_t Version = kModelVersion;

    virtual void SaveToStream(TByteWriter &stream) const = 0;
    // Raises the reader's error ("Bad file format") on short or malformed input.
    virtual void LoadFromStream(TByteReader &stream) = 0;
    // Same class and equal by the class's own rule (objects are shared by this rule).
    virtual bool Equals(const TSGObject &other) const = 0;
    virtual std::unique_ptr<TSGObject> Clone() const = 0;

protected:
    TSGObject() = default;
    TSGObject(const TSGObject &) = default;
    TSGObject &operator=(const TSGObject &) = default;
};

} // namespace sg
