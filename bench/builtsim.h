#pragma once

#include <QtGlobal>

namespace sg::bench {

// Points the test support at the virtual sign built with the bench, unless SGSIM names one.
inline void UseBuiltSimUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("SGSIM"))
        qputenv("SGSIM", SG_SGSIM_PATH);
}

} // namespace sg::bench
