#include "instrument/measurement/record/Traces.hpp"

#include <KvCore/Failure.hpp>

#include <algorithm>

namespace wyx {

void copyPoints(const ConstTrace& from, const Trace& to)
{
    std::ranges::copy(from.real, to.real.begin());
    std::ranges::copy(from.imag, to.imag.begin());
}

void copyPoints(const ConstTraces& from, const Traces& to)
{
    copyPoints(from.s, to.s);
    copyPoints(from.p, to.p);
}

void scalePoints(const Traces& traces, float factor)
{
    for (const std::span<float> values : traces.arrays())
        for (float& value : values)
            value *= factor;
}

void transform(const Trace& signal, std::int8_t type)
{
    const auto count = static_cast<std::uint32_t>(signal.size());
    kv::throwIfFailed(doFFT_32(signal.real.data(), signal.imag.data(), count, type));
}

} // namespace wyx
