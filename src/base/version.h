#pragma once

#include <QString>

#include <cstdint>

namespace sg {

// The program's file version "a.b.c.d".
QString fileVersion();
// The version as stored in "SoftwareVersion": a, b and d written in decimal and read as
// hexadecimal, (a << 24) | (b << 16) | d, combined with 0x01000001.
uint32_t versionNumberOf(const QString &fileVersion);
uint32_t VersionNumber();

} // namespace sg
