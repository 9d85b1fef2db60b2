#pragma once

#include <wyx/light_path.h>

#include <cstdint>

namespace wyx {

enum class FeatureType : std::uint32_t { peak = WYX_LP_PEAK, drop = WYX_LP_DROP, fibre = WYX_LP_FIBER };

/// The level that stands for no light at all. Fibre scatters some 15 dB more, about -100 dB/mm.
inline constexpr float darkLevelDb = -115;

struct ToleranceWindow {
    float min = 0;
    float max = 0;

    /// Never with a NaN on either side.
    [[nodiscard]] bool holds(float value) const { return min <= value && value <= max; }
};

struct FeatureWindows {
    ToleranceWindow returnLoss;
    ToleranceWindow insertionLoss;
    ToleranceWindow location;
};

/// An event or the fibre between events, in m and dB. Its place in the list is its only index.
struct LPFeature {
    FeatureType type = FeatureType::peak;
    float returnLoss = 0; ///< 0 for a fibre stretch
    float insertionLoss = 0;
    float location = 0; ///< where it begins
    float width = 0;
    float spliceLocation = 0; ///< a stretch's largest step, or an event's centre
    float inputLevel = 0;
    float outputLevel = 0;
    FeatureWindows windows{};
    bool pass = false;

    [[nodiscard]] bool isEvent() const { return type != FeatureType::fibre; }
    [[nodiscard]] float end() const { return location + width; }

    [[nodiscard]] bool liesWithinWindows() const
    {
        return windows.returnLoss.holds(returnLoss) && windows.insertionLoss.holds(insertionLoss) &&
               windows.location.holds(location);
    }
};

} // namespace wyx
