#pragma once

#include <KvCore/ScopeExit.hpp>
#include <wyx/instrument.h>

namespace wyx {

/// A host may calibrate while it is in long-range mode, where a standard scan would show only noise. This
/// gives the body's result from standard mode, and brings long-range mode back on every way out.
template <class Body>
auto inStandardMode(bool fromLongRange, Body body)
{
    if (!fromLongRange)
        return body();
    kv::ScopeExit restore(SetToLongRangeMode);
    kv::throwIfFailed(SetToStandardMode());
    auto result = body();
    restore.finish();
    return result;
}

} // namespace wyx
