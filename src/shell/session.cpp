/*
 * Builds a start session by value-initializing it, then setting what must not be zero.
 */
#include "shell/session.h"

#include <cstring>

namespace brona::detail {

Session FreshSession()
{
    Session s{};
    std::memset(s.lineBuffer, ' ', sizeof s.lineBuffer);
    std::memset(s.defaultLine, ' ', sizeof s.defaultLine);
    s.pauseAfterReport = true;
    return s;
}

}  // namespace brona::detail
