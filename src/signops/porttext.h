#pragma once

#include <QString>

namespace sg {

// A serial port as the user typed it, made into "COM" + number: a leading "COM" is dropped,
// the next at most three characters are read as the number, and a missing, unreadable or
// non-positive number becomes 1. A text beginning with "/" is a device path, kept as typed.
QString NormalizeComPort(const QString &text);

// Whether a stored port text names a port the serial link can open: "COM" + a number from 1
// (as NormalizeComPort writes it) or a device path.
bool IsUsableComPort(const QString &text);

} // namespace sg
