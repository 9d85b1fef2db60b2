// All that decides the light on the detectors during one acquisition.
#pragma once

#include "simulator/Setup.hpp"
#include "simulator/optics/Sweep.hpp"

namespace sim {

inline constexpr std::size_t channelCount = 6;
inline constexpr std::size_t auxChannel = 0;
inline constexpr std::size_t pChannel = 1;
inline constexpr std::size_t strayChannel = 2;     ///< dark while motors 4 and 5 are aligned
inline constexpr std::size_t referenceChannel = 3; ///< the gas cell or the trigger interferometer
inline constexpr std::size_t spinnerChannel = 4;
inline constexpr std::size_t sChannel = 5;

/// As many as the motor command can address.
inline constexpr std::size_t motorCount = 8;

struct MotorTravel {
    std::array<double, motorCount> fractions{};

    /// 0 at the home switch of motor 1 and up, 1 at its far switch.
    double of(std::size_t motor) const { return fractions.at(motor - 1); }
};

struct SwitchPositions {
    std::uint32_t calibration = 0;
    std::uint32_t spin = 0;
    std::uint32_t measurement = 0;
};

struct Scene {
    Setup setup;
    Sweep sweep;
    double brightness = 0; ///< the laser's power against 8 mW
    MotorTravel motors{};
    SwitchPositions switches{};
    bool gasCellSelected = true;
};

} // namespace sim
