/*
 * Provides one shared counter pair, created on the first call.
 */
#include "signops/closecounters.h"

namespace sg {

TFileCloseCounters &FileCloseCounters()
{
    static TFileCloseCounters counters;
    return counters;
}

} // namespace sg
