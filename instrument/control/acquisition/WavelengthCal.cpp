#include "instrument/control/acquisition/WavelengthCal.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/LineFit.hpp"
#include "instrument/control/acquisition/ReadOut.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/profile/WlReference.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Truncate.hpp>

namespace wyx {
namespace {

/// The samples of a sweep that are searched. The line is expected in their middle.
struct SearchWindow {
    std::uint32_t first;
    std::uint32_t length;
    float width; ///< the length before it was cut to whole samples
};

std::optional<SearchWindow> placeSearch(const kv::Origin& origin, const ReferenceSegment& segment,
                                        std::size_t windowSamples)
{
    const float width = CfgGetTriggerDelay() * spanInGhz(CfgGetHcnWindow(), getRefWavelength());

    const float middle = segment.startPosition - static_cast<float>(segment.samples / 2);
    const double lineInSegment = segment.startPosition - findNearestLinePosition(middle).position;
    const auto first = kv::truncateChecked<std::uint32_t>(segment.offset + lineInSegment - width / 2);
    const auto length = kv::truncateChecked<std::uint32_t>(width);
    if (first && length && *length > 0 && std::uint64_t{*first} + *length <= windowSamples)
        return SearchWindow{*first, *length, width};

    kv::logWarning(origin, "The search for the reference line reaches outside the acquired data");
    kv::logError(origin, wavelengthCalFailure);
    return std::nullopt;
}

/// The line's distance from where it was expected, or nothing when that is no distance to trust.
std::optional<float> plausibleCorrection(const kv::Origin& origin, std::optional<float> centre, float width)
{
    const float correction = centre.value_or(0) - width / 2;
    if (centre && *centre >= 0 && correction < width)
        return correction;
    kv::logWarning(origin, "lorIndex ", centre.value_or(0), " correction ", correction, " windowWidth ",
                   width);
    kv::logWarning(origin, "Correction value is invalid");
    return std::nullopt;
}

/// A line that was found counts as a calibration even when its correction is not trusted.
std::optional<float> outcome(std::optional<float> centre, std::optional<float> correction)
{
    return centre ? std::optional(correction.value_or(0)) : std::nullopt;
}

} // namespace

std::optional<float> calibrateWL(std::span<const float> gasCell, const ReferenceSegment& segment)
{
    const auto search = placeSearch(modules::wavelengthCal, segment, gasCell.size());
    if (!search)
        return std::nullopt;
    const auto centre = findLine(gasCell.subspan(search->first, search->length));
    return outcome(centre, plausibleCorrection(modules::wavelengthCal, centre, search->width));
}

std::optional<float> calibrateWL_demuxHCN(std::uint32_t windowSamples, const ReferenceSegment& segment)
{
    const auto search = placeSearch(modules::wavelengthCal, segment, windowSamples);
    if (!search)
        return std::nullopt;
    // The address lies up to two samples early, which is less than a position can resolve.
    RetrieveData(placeOfSample(search->first).address, search->length, maskOf(channel::reference));
    const auto centre = findLine(getChannelData(channel::reference));
    const auto correction = plausibleCorrection(modules::wavelengthCal, centre, search->width);
    if (!correction)
        kv::logError(modules::wavelengthCal, wavelengthCalFailure);
    return outcome(centre, correction);
}

} // namespace wyx
