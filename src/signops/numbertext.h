#pragma once

#include <QString>

namespace sg {

// Orders texts that hold whole numbers (ASCII digits, any length) by their value; every other
// text compares equal to every other non-number and before all numbers. A strict weak
// ordering, so it is safe for sorting; numbers longer than any integer type still compare
// right, which matters for phone numbers. Returns <0, 0 or >0.
int CompareNumberTexts(const QString &a, const QString &b);

// The value of a text of ASCII digits from 0 to max, or -1 for anything else.
int BoundedNumber(const QString &text, int max);

} // namespace sg
