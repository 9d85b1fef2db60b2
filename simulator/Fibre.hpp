// What a test connects to the simulated instrument. Positions count from the front panel.
#pragma once

#include <cstdint>
#include <numbers>
#include <vector>

namespace sim {

/// The state in which light returns while motors 4 and 5 stand at mid-travel, as they do at first.
struct Polarisation {
    double angleRad = std::numbers::pi / 4; ///< 0 is all P (channel 1), pi/2 all S (channel 5)
    double phaseRad = 0;                    ///< of S against P
};

struct Reflection {
    double positionM = 0;
    double returnLossDb = -45; ///< of the reflection alone: the losses before it come on top
    Polarisation polarisation{};
};

struct Loss {
    double positionM = 0;
    double lossDb = 0.5; ///< one way, so all that lies behind it drops by twice as much
};

/// A strained or heated length of fibre. Where stretches overlap, their effects add.
struct Stretch {
    double fromM = 0;
    double toM = 0;
    double microstrain = 0;
    double warmingC = 0;
};

/// Each of these moves the local spectrum by -1 GHz at the band's centre, 1550 or 1310 nm.
inline constexpr double microstrainPerGhz = 6.668;
inline constexpr double degreesPerGhz = 0.8014;

/// The default is an open port.
struct Fibre {
    double lengthM = 0; ///< of the scattering glass; its end doesn't reflect, and reflections may lie beyond
    std::vector<Reflection> reflections{};
    std::vector<Loss> losses{};
    std::vector<Stretch> stretches{};
    double scatterDbPerMm = -100;
    double groupIndex = 1.5;
    std::uint32_t seed = 1; ///< the same seed and length are the same piece of glass
};

/// What calibration asks the user to connect.
inline Fibre referenceReflector()
{
    return {.lengthM = 1, .reflections = {{.positionM = 1, .returnLossDb = -20}}};
}

} // namespace sim
