/*
 * Keeps the selected set of reference lines and answers where a scan lies among them. setWlRefType
 * builds the set with makeWlReference, which turns each wavelength into a position by means of the
 * trigger delay and the decimation, and stores it in the one shared state. The look-ups convert a
 * wavelength to a position in the same way, search the table and convert back. They use the delay
 * and factor kept in the reference, so a change of either takes effect only when a type is
 * selected again.
 */
#include "instrument/control/profile/WlReference.hpp"

#include "instrument/LogModules.hpp"

#include <KvCore/Guard.hpp>
#include <kvmath/constants.hpp>

#include <algorithm>

namespace wyx {
namespace {

// Both tables must ascend and hold no more than maxLines entries: front() and back() are taken as
// the extremes, the search relies on falling positions, and the positions go into an array of that
// size.
constexpr std::array<float, WlReference::maxLines> hcnLinesNm{
    1528.0547F, 1528.4857F, 1528.9264F, 1529.3768F, 1529.8369F, 1530.3066F, 1530.7861F,
    1531.2754F, 1531.7743F, 1532.2830F, 1532.8014F, 1533.3296F, 1533.8674F, 1534.4152F,
    1534.9725F, 1535.5398F, 1536.1168F, 1536.7036F, 1537.3003F, 1537.9067F, 1538.5231F,
    1539.1492F, 1539.7853F, 1540.4312F, 1541.0870F, 1541.7528F, 1543.1143F, 1543.8097F,
    1544.5150F, 1545.2303F, 1545.9554F, 1546.6906F, 1547.4355F, 1548.1906F, 1548.9556F,
    1549.7305F, 1550.5155F, 1551.3104F, 1552.1155F, 1552.9305F, 1553.7556F, 1554.5908F,
    1555.4360F, 1556.2914F, 1557.1569F, 1558.0323F, 1558.9181F, 1559.8138F, 1560.7198F};

constexpr std::array<float, 16> shortBandLinesNm{
    1253.8438F, 1255.3000F, 1257.7517F, 1260.7415F, 1264.2720F, 1268.3468F, 1272.9703F, 1278.1478F,
    1283.8856F, 1297.0701F, 1304.5337F, 1312.5908F, 1321.2523F, 1330.5299F, 1340.4363F, 1350.9856F};

// Here the central gap lies between index 25, at 1541.7528 nm, and index 26, at 1543.1143 nm. The
// sets hold no positions yet; makeWlReference fills those in. Copies of a set share its lines,
// which are constants and outlive them.
constexpr WlReference hcnSet{.bandNm = longBandNm, .lines = hcnLinesNm, .lowIndex = 23, .highIndex = 26};
constexpr WlReference shortBandSet{
    .bandNm = shortBandNm, .lines = shortBandLinesNm, .lowIndex = 7, .highIndex = 9};

/// A scan covers a line when it reaches this far beyond it.
constexpr float coverMarginNm = 1;
/// A window that has to be widened reaches this far beyond its line.
constexpr float windowMarginNm = 3;
// A wavelength of 0 becomes an infinite position, for which the search gives the first line; 2000
// nm lies below every position and gives the last.
constexpr float belowAllLinesNm = 0;
constexpr float aboveAllLinesNm = 2000;

struct State {
    WlReference selected;
    std::uint32_t interferometricDeciFactor = 1;
};

constinit State state;

/// From a wavelength to its position, and back: each is the other's reciprocal on this scale.
float reciprocal(double scaledDelayNs, double value)
{
    return static_cast<float>(scaledDelayNs * (kvmath::speedOfLight / value));
}

/// The delay that turns wavelengths into the positions of the table, decimation included.
double scaledDelayNs(const WlReference& reference)
{
    return double{reference.triggerDelayNs} * reference.deciFactor;
}

// Takes the delay from the reference and not from the profile, so that the place looked up is on
// the same scale as the table.
NearestLine lookUp(float wavelengthNm, const WlReference& reference)
{
    return findNearestLinePosition(reciprocal(scaledDelayNs(reference), wavelengthNm), reference);
}

// Converts the position back instead of reading the line's entry, so the result can differ from
// the table in its last digits.
float getNearestLineWavelength(float wavelengthNm, const WlReference& reference)
{
    return reciprocal(scaledDelayNs(reference), lookUp(wavelengthNm, reference).position);
}

ScanPlace placeOfScan(float startNm, float endNm, const WlReference& reference)
{
    // Must come before front() and back(), which aren't defined for an empty set.
    requireLines(reference, {modules::wavelengthCal, "IsScanWithinWlRef"});
    const float lowNm = reference.lines.front() + coverMarginNm;
    const float highNm = reference.lines.back() - coverMarginNm;
    if (startNm < lowNm && endNm < lowNm)
        return ScanPlace::beforeLines;
    if (startNm > highNm && endNm > highNm)
        return ScanPlace::afterLines;
    // The next line is the first one above the start. From 1541.2 nm that is 1541.7528 nm, so a
    // scan that ends at 1542 nm is between lines, and one that ends at 1543 nm covers the line.
    const float nextLineNm = reference.lines[lookUp(startNm, reference).upperIndex];
    return nextLineNm + coverMarginNm > endNm ? ScanPlace::betweenLines : ScanPlace::coversLine;
}

} // namespace

// Any type but WYX_WL_REF_1310 gets the HCN lines, yet the type is kept as it was given, so
// getWlRefType returns the same number.
WlReference makeWlReference(std::uint8_t type, float triggerDelayNs)
{
    WlReference reference = type == WYX_WL_REF_1310 ? shortBandSet : hcnSet;
    reference.type = type;
    reference.triggerDelayNs = triggerDelayNs;
    reference.deciFactor = getInterferometricDeciFactor();
    // The delay and the factor must be set by now, since scaledDelayNs reads both from the
    // reference.
    std::ranges::transform(reference.lines, reference.positions.begin(),
                           [&](float lineNm) { return reciprocal(scaledDelayNs(reference), lineNm); });
    return reference;
}

const WlReference& wlReference()
{
    return state.selected;
}

void requireLines(const WlReference& reference, const kv::Origin& origin)
{
    if (reference.lines.empty())
        kv::fail(origin, kv::status::failed, "No wavelength reference is selected.");
}

std::uint32_t getInterferometricDeciFactor()
{
    return state.interferometricDeciFactor;
}

NearestLine findNearestLinePosition(float position, const WlReference& reference)
{
    requireLines(reference, modules::wavelengthCal);
    const auto& positions = reference.positions;
    // Starting at 1 and stopping at the last line keeps both neighbours inside the table. With
    // positions 30, 20 and 10, a place of 12 moves on to the pair 20 and 10; its distances are 8
    // and 2, so index 2 is the nearest.
    std::uint32_t upper = 1;
    while (upper + 1 < reference.lines.size() && position <= positions[upper])
        ++upper;
    const std::uint32_t lower = upper - 1;

    // Beyond either end one of the distances is negative, which picks the line at that end.
    const bool upperIsNearer = positions[lower] - position > position - positions[upper];
    const std::uint32_t nearest = upperIsNearer ? upper : lower;
    return {positions[nearest], nearest, lower, upper};
}

WlRefWindow getWlRefWindow(float startNm, float endNm, const WlReference& reference)
{
    WlRefWindow window{placeOfScan(startNm, endNm, reference), startNm, endNm};
    switch (window.place) {
    case ScanPlace::beforeLines:
        window.endNm = getNearestLineWavelength(belowAllLinesNm, reference) + windowMarginNm;
        break;
    case ScanPlace::betweenLines:
        window.endNm = getNearestLineWavelength(endNm, reference) + windowMarginNm;
        break;
    case ScanPlace::afterLines:
        window.startNm = getNearestLineWavelength(aboveAllLinesNm, reference) - windowMarginNm;
        break;
    case ScanPlace::coversLine:
        break;
    }
    return window;
}

// With limits of 1520 and 1570 nm, a span of 30 nm starts at 1540 nm and a span of 100 nm at 1520
// nm.
WlRefWindow widestSweep(float lowNm, float highNm, double spanNm, const WlReference& reference)
{
    return getWlRefWindow(std::max(lowNm, static_cast<float>(highNm - spanNm)), highNm, reference);
}

} // namespace wyx

using namespace wyx;

// A refused type leaves the previous selection in place. A valid one also moves the reference
// wavelength to its band, on which CfgGetMaxSweepRate depends.
extern "C" int setWlRefType(uint8_t type)
{
    if (type > WYX_WL_REF_HCN_ALIAS)
        return kv::refuse(kv::status::badArgument, "There is no wavelength reference of type ", type, ".");
    state.selected = makeWlReference(type, CfgGetTriggerDelay());
    setRefWavelength(state.selected.bandNm);
    return kv::status::ok;
}

// Gives the default type even while no lines are selected, so it doesn't tell whether there are
// any.
extern "C" uint8_t getWlRefType()
{
    return wlReference().type;
}

// Without a selection the set has no lines, so every index is refused and the output stays
// untouched.
extern "C" int retrieveWlRefLine(uint32_t index, float* wavelengthNm)
{
    if (index >= wlReference().lines.size())
        return kv::refuse(kv::status::badArgument, "The wavelength reference has no line ", index, ".");
    *wavelengthNm = wlReference().lines[index];
    return kv::status::ok;
}

extern "C" int retrieveWlRefInfo(float* firstNm, float* lastNm, uint32_t* count, uint32_t* lowIndex,
                                 uint32_t* highIndex)
{
    return kv::guarded([&] {
        const WlReference& reference = wlReference();
        requireLines(reference, {modules::wavelengthCal, "retrieveWlRefInfo"});
        *firstNm = reference.lines.front();
        *lastNm = reference.lines.back();
        *count = static_cast<uint32_t>(reference.lines.size());
        *lowIndex = reference.lowIndex;
        *highIndex = reference.highIndex;
    });
}

// The result is 1 only for a scan that covers a line; the status tells the other places apart. If
// the look-up throws, the status is 0.
extern "C" uint8_t IsScanWithinWlRef(float startNm, float endNm, uint8_t* status)
{
    const ScanPlace place =
        kv::guardedOr(ScanPlace{}, [&] { return placeOfScan(startNm, endNm, wlReference()); });
    *status = static_cast<uint8_t>(place);
    return place == ScanPlace::coversLine;
}

// A factor of 0 is ignored, as it would put all lines at position 0. The selected lines keep the
// factor they were made with until the next selection.
extern "C" uint32_t SetInterferometricDeciFactor(uint32_t factor)
{
    if (factor != 0)
        state.interferometricDeciFactor = factor;
    return factor;
}
