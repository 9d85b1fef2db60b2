// The gas cell's lines, where they lie in a sweep, and how far a sweep must reach to see one.
//
// Positions (numeric/Units.hpp) fall as wavelengths rise. The look-ups throw -2 while no set of lines is
// selected.
#pragma once

#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Failure.hpp>
#include <wyx/wavelength_reference.h>

#include <array>
#include <cstdint>
#include <span>

namespace wyx {

struct WlReference {
    static constexpr std::size_t maxLines = 49;

    std::uint8_t type = WYX_WL_REF_HCN;
    float bandNm = 0;
    std::span<const float> lines{}; ///< in nm, ascending; empty before the first selection
    std::uint32_t lowIndex = 0;
    std::uint32_t highIndex = 0; ///< the first line above the central gap
    float triggerDelayNs = 0;    ///< what the positions were worked out for
    /// The interferometric decimation that the positions carry: one sample of a sweep spans so many of them.
    std::uint32_t deciFactor = 1;
    std::array<float, maxLines> positions{};
};

/// The lines of a valid type as a sweep with this (decimated) trigger delay sees them.
WlReference makeWlReference(std::uint8_t type, float triggerDelayNs);

/// The selected lines; setWlRefType selects.
const WlReference& wlReference();

/// Throws -2 while it has no lines.
void requireLines(const WlReference& reference, const kv::Origin& origin);

std::uint32_t getInterferometricDeciFactor();

struct NearestLine {
    float position;
    std::uint32_t index;      ///< of the line at that position
    std::uint32_t lowerIndex; ///< of the two lines around the place, or of the two at the nearer end
    std::uint32_t upperIndex;
};

/// Midway between two lines, the shorter wavelength is the nearer.
NearestLine findNearestLinePosition(float position, const WlReference& reference = wlReference());

enum class ScanPlace : std::uint8_t {
    beforeLines = WYX_SCAN_BEFORE_LINES,
    betweenLines = WYX_SCAN_BETWEEN_LINES,
    afterLines = WYX_SCAN_AFTER_LINES,
    coversLine = WYX_SCAN_COVERS_LINE,
};

struct WlRefWindow {
    ScanPlace place;
    float startNm;
    float endNm;
};

/// What to sweep so that the data hold a line: a scan after the lines starts earlier, one before or between
/// them ends later, and one that covers a line stays as it is.
WlRefWindow getWlRefWindow(float startNm, float endNm, const WlReference& reference = wlReference());

/// The window of the scan that ends at the laser's upper limit and spans `spanNm` if the lower limit lets it.
/// It has to reach back furthest for a line, so it is the one to size buffers for.
WlRefWindow widestSweep(float lowNm, float highNm, double spanNm,
                        const WlReference& reference = wlReference());

} // namespace wyx
