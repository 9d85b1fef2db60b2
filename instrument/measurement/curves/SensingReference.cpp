/*
 * Looks up the reference measurement in its slot on each call, and maps a record's samples onto it
 * by the difference of their time origins.
 */
#include "instrument/measurement/curves/SensingReference.hpp"

#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/Truncate.hpp>

#include <cmath>

namespace wyx {
namespace {

/// Origins that lie whole samples apart don't quite do so once they are rounded.
constexpr double originToleranceSamples = 0.01;

} // namespace

const ZyrMeas* findSensingReference()
{
    const ZyrMeas* reference = getZyrMeas(sensingReferenceSlot());
    return reference != nullptr && reference->isLoaded() ? reference : nullptr;
}

const ZyrMeas& sensingReference(const kv::Origin& origin)
{
    return loadedRecord(origin, sensingReferenceSlot(), "Reference not loaded");
}

std::optional<SampleRange> matchingRange(const ZyrMeas& reference, const ZyrMeas& record, SampleRange range)
{
    const double shift =
        (record.header.timeOriginNs - reference.header.timeOriginNs) / record.header.timeStepNs;
    const double position = range.first + shift;
    // Truncation alone would turn 149.9999 into 149; the tolerance makes it 150.0099, hence 150.
    // It points away from zero, so that -0.995 becomes -1.005 and isn't cut to 0, which would pass
    // for an index.
    const std::optional<std::uint32_t> first =
        kv::truncateChecked<std::uint32_t>(position + std::copysign(originToleranceSamples, position));
    if (!first)
        return std::nullopt;
    const SampleRange match{*first, range.count};
    return match.liesWithin(reference.pointCount()) ? std::optional{match} : std::nullopt;
}

} // namespace wyx
