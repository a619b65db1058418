/*
 * Formats a sign's name, address and group in one pass, so a "%2" inside a name stays as typed.
 */
#include "signops/commsign.h"

namespace sg {

QString TCommSign::Describe() const
{
    return QStringLiteral("Address book entry \"%1\" (address \"%2\", group \"%3\")")
        .arg(Name, Address, Group);
}

} // namespace sg
