/*
 * Holds the program's single counter set, built on first use.
 */
#include "link/linkstats.h"

namespace sg {

TLinkStatistics &LinkStatistics()
{
    static TLinkStatistics statistics;
    return statistics;
}

} // namespace sg
