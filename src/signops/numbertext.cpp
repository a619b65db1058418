/*
 * Compares and reads whole numbers kept as text. Surrounding blanks are ignored, but a sign, a
 * decimal point or an inner blank makes the text a non-number.
 */
#include "signops/numbertext.h"

namespace sg {
namespace {

bool IsDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The last digit always stays, so "000" becomes "0".
QStringView WithoutLeadingZeros(QStringView digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

} // namespace

int CompareNumberTexts(const QString &a, const QString &b)
{
    const QStringView ta = QStringView(a).trimmed();
    const QStringView tb = QStringView(b).trimmed();
    const bool na = IsDigits(ta);
    const bool nb = IsDigits(tb);
    if (!na || !nb)
        return int(na) - int(nb);
    const QStringView va = WithoutLeadingZeros(ta);
    const QStringView vb = WithoutLeadingZeros(tb);
    // Without leading zeros the longer number is the larger: "007" against "12" compares one digit
    // with two and gives -1.
    if (va.size() != vb.size())
        return va.size() < vb.size() ? -1 : 1;
    return va.compare(vb);
}

int BoundedNumber(const QString &text, int max)
{
    const QStringView t = QStringView(text).trimmed();
    // Nine digits reach at most 999999999, which fits an int, so toInt cannot overflow.
    if (!IsDigits(t) || WithoutLeadingZeros(t).size() > 9)
        return -1;
    const int value = t.toInt();
    return value <= max ? value : -1;
}

} // namespace sg
