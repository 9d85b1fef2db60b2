// The table of entries through which the library drives a laser, and the drivers that fill it.
#pragma once

#include <KvCore/Status.hpp>

#include <cstdint>

namespace wyx {

/// A driver fills all the entries but the last two, or none. An entry gives a status or throws.
struct LaserDriver {
    int (*isReady)(std::uint16_t* ready) = nullptr;
    int (*setWavelength)(float startNm, float endNm) = nullptr;
    int (*setWLwithoutDacExtend)(float startNm, float endNm) = nullptr;
    int (*setState)(std::uint8_t on) = nullptr;
    int (*setPower)(float powerMw) = nullptr;
    int (*setSweepState)(int state) = nullptr;
    int (*setup)(float firstPosition, std::uint32_t sampleCount, int option) = nullptr;
    int (*sweep)() = nullptr;
    int (*reset)() = nullptr;
    int (*cleanup)() = nullptr;
    int (*poll)() = nullptr;

    int (*getIDN)(char* buffer) = nullptr;
    int (*setSweepRate)(float rateNmPerS) = nullptr;
};

namespace sweepState {
inline constexpr int aborted = 0;
inline constexpr int running = 1;
} // namespace sweepState

/// The entry for whatever a laser has no need of.
template <class... Arguments>
int doNothing(Arguments...)
{
    return kv::status::ok;
}

/// The entry for a laser that can't be asked whether it is ready.
inline int alwaysReady(std::uint16_t* ready)
{
    *ready = 1;
    return kv::status::ok;
}

LaserDriver newFocusDriver();
LaserDriver vexaDriver();
LaserDriver tarselDriver();

/// Loads and starts the Solvane library. The table is empty when that is missing or lacks an entry.
LaserDriver solvaneDriver();

} // namespace wyx
