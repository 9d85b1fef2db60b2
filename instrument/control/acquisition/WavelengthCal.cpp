#include "instrument/control/acquisition/WavelengthCal.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/LineFit.hpp"
#include "instrument/control/acquisition/ReadOut.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/profile/WlReference.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Truncate.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace wyx {
namespace {

/// Samples of the gas-cell channel, and where in the acquired window the first of them lies.
struct GasCellSamples {
    std::uint32_t first;
    std::span<const float> values;
};

/// Reads `length` samples that begin at `first`, or up to two samples before it.
using GasCellReader = std::function<GasCellSamples(std::uint32_t first, std::uint32_t length)>;

/// The gas-cell channel of the acquired window.
struct GasCell {
    GasCellReader read;
    std::size_t samples;
    bool rejectionFails; ///< whether a correction that is not trusted is also logged as a failure
};

/// The samples of a sweep that are searched. The line is expected in their middle.
struct SearchWindow {
    std::uint32_t first;
    std::uint32_t length;
    float width;        ///< the length before it was cut to whole samples
    std::uint32_t line; ///< of the reference, the one that is expected
};

/// These samples, when all of them lie in the acquired window.
std::optional<GasCellSamples> readWithin(const GasCell& gasCell, double first, double length)
{
    const auto whole = kv::truncateChecked<std::uint32_t>(first);
    const auto count = kv::truncateChecked<std::uint32_t>(length);
    if (!whole || !count || *count == 0 || std::uint64_t{*whole} + *count > gasCell.samples)
        return std::nullopt;
    return gasCell.read(*whole, *count);
}

std::optional<SearchWindow> placeSearch(const kv::Origin& origin, const ReferenceSegment& segment,
                                        std::size_t windowSamples)
{
    const WlReference& lines = wlReference();
    const auto deciFactor = static_cast<float>(lines.deciFactor);
    const float width = CfgGetTriggerDelay() * spanInGhz(CfgGetHcnWindow(), getRefWavelength());

    // A sweep's positions count samples, the table's count them times its decimation.
    const float middle = segment.startPosition - static_cast<float>(segment.samples / 2);
    const NearestLine expected = findNearestLinePosition(middle * deciFactor, lines);
    const double lineInSegment = segment.startPosition - expected.position / deciFactor;
    const auto first = kv::truncateChecked<std::uint32_t>(segment.offset + lineInSegment - width / 2);
    const auto length = kv::truncateChecked<std::uint32_t>(width);
    if (first && length && *length > 0 && std::uint64_t{*first} + *length <= windowSamples)
        return SearchWindow{*first, *length, width, expected.index};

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
    kv::logWarning(origin, "lorIndex ", centre.value_or(0), " correction ", correction, "windowWidth ",
                   width);
    kv::logWarning(origin, "Correction value is invalid");
    return std::nullopt;
}

/// In samples: how far a line lies after another one in a sweep.
double samplesBetween(const WlReference& lines, std::uint32_t from, std::uint32_t to)
{
    return (double{lines.positions[from]} - lines.positions[to]) / lines.deciFactor;
}

/// In samples, the least by which two neighbouring gaps between the lines differ. A line that is taken for
/// its neighbour puts the lines beside it off by at least this much.
double smallestChangeOfGap(const WlReference& lines)
{
    double smallest = std::numeric_limits<double>::infinity();
    for (std::uint32_t i = 1; i + 1 < lines.lines.size(); ++i)
        smallest =
            std::min(smallest, std::abs(samplesBetween(lines, i, i + 1) - samplesBetween(lines, i - 1, i)));
    return smallest;
}

/// Whether a line at this sample of the window is the one expected: each line beside it that the data show
/// lies where the table puts it. A line whose neighbours all lie outside the data can't be checked, nor can
/// a line and its neighbour be told apart where the gap between them and the gap beyond differ by more than
/// a quarter: across the widest gap of each set and the first gap of the 1310 nm set. The search meets a
/// line across those only when the laser is more than 1 nm off.
bool isExpectedLine(const kv::Origin& origin, const GasCell& gasCell, std::uint32_t line, double sample)
{
    const WlReference& lines = wlReference();
    // The wrong line puts a neighbour off by the least change of gap or more; the right one by a fit's error
    // and the trigger delay's error times the gap. Half the least change bears a delay that is 0.32 % off
    // beside the widest gap of the 1550 nm set, 0.5 % to 1 % elsewhere in it and 1.7 % or more in the 1310 nm
    // set; a delay 0.2 % off already places a scan up to 8 pm off, by the gap to its line.
    const double tolerance = smallestChangeOfGap(lines) / 2;
    for (const std::uint32_t neighbour : {line - 1, line + 1}) {
        if (neighbour >= lines.lines.size()) // also the one before line 0, which wraps
            continue;
        const double gap = samplesBetween(lines, line, neighbour);
        const double expected = sample + gap;
        // A quarter of the gap to either side holds the neighbour and no other line, and also the line that a
        // wrong one puts in its place wherever the gaps change by less than that.
        const double reach = std::abs(gap) / 4;
        const auto around = readWithin(gasCell, expected - reach, 2 * reach);
        const auto centre = around ? lineCentre(around->values) : std::nullopt;
        if (centre && std::abs(around->first + *centre - expected) > tolerance) {
            kv::logWarning(origin, "The line found at sample ", sample, " is not line ", line,
                           " of the reference: line ", neighbour, " lies ",
                           around->first + *centre - expected, " samples from where it should");
            return false;
        }
    }
    return true;
}

/// How far the sweep is from where it was expected, in samples. Nothing when no line is found or the line
/// found is not the one expected; 0 when the line lies implausibly far off.
std::optional<float> correctionBy(const kv::Origin& origin, const GasCell& gasCell,
                                  const ReferenceSegment& segment)
{
    const auto search = placeSearch(origin, segment, gasCell.samples);
    if (!search)
        return std::nullopt;
    const GasCellSamples searched = gasCell.read(search->first, search->length);
    const auto centre = findLine(searched.values);
    const auto correction = plausibleCorrection(origin, centre, search->width);
    if (!correction) {
        if (gasCell.rejectionFails)
            kv::logError(origin, wavelengthCalFailure);
        // A line that was found counts as a calibration even when its correction is not trusted.
        return centre ? std::optional(0.0F) : std::nullopt;
    }
    if (!isExpectedLine(origin, gasCell, search->line, searched.first + *centre)) {
        kv::logError(origin, wavelengthCalFailure);
        return std::nullopt;
    }
    return correction;
}

} // namespace

std::optional<float> calibrateWL(std::span<const float> gasCell, const ReferenceSegment& segment)
{
    const auto fromBuffer = [gasCell](std::uint32_t first, std::uint32_t length) {
        return GasCellSamples{first, gasCell.subspan(first, length)};
    };
    return correctionBy(modules::wavelengthCal, {fromBuffer, gasCell.size(), false}, segment);
}

std::optional<float> calibrateWL_demuxHCN(std::uint32_t windowSamples, const ReferenceSegment& segment)
{
    // Three samples take four addresses, so a read begins up to two samples early.
    const auto fromInstrument = [](std::uint32_t first, std::uint32_t length) {
        const MemoryPlace place = placeOfSample(first);
        RetrieveData(place.address, length, maskOf(channel::reference));
        return GasCellSamples{first - place.remainder, getChannelData(channel::reference)};
    };
    return correctionBy(modules::wavelengthCal, {fromInstrument, windowSamples, true}, segment);
}

} // namespace wyx
