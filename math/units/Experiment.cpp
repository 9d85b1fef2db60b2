#include <kvmath/timing.h>

#include "math/LogModules.hpp"

#include <KvCore/Guard.hpp>

namespace kvmath {
namespace {

void experiment(uint32_t& out, uint32_t value)
{
    constexpr uint32_t largestValue = 1000;
    out = value;
    if (value > largestValue)
        kv::fail(modules::experiment, kv::status::internalError, "Values are out of range");
}

} // namespace
} // namespace kvmath

extern "C" int LV_experiment(uint32_t* out, uint32_t value)
{
    return kv::guarded([&] { kvmath::experiment(*out, value); });
}
