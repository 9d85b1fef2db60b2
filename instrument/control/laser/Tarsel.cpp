// The Tarsel laser, which is set in optical frequencies. Its replies are not read, so only the link can fail.
#include "instrument/LogModules.hpp"
#include "instrument/control/laser/AsciiLaser.hpp"
#include "instrument/control/laser/LaserDriver.hpp"
#include "instrument/control/laser/SweepRange.hpp"

#include <kvmath/constants.hpp>
#include <wyx/profile.h>

#include <KvCore/Timer.hpp>

#include <algorithm>
#include <array>

namespace wyx {
namespace {

using ascii::send;

// No question to the laser stands behind this time: waitToSettle sleeps for it and then reports
// success.
constexpr std::uint32_t settlingTimeMs = 1000;

constexpr std::uint8_t stateOn = 1;
constexpr std::uint8_t stateAligning = 2;
constexpr std::uint8_t stateAlignmentEnded = 3;

// The laser has six speeds. A configured rate takes the next one up: 10, 25, 50, 75, 100 or else 200 nm/s.
constexpr std::array<float, 5> speedsNmPerS{10, 25, 50, 75, 100};

// The bounds are exclusive. There is one speed more than there are limits, because the last entry
// serves every rate above the highest limit.
struct Band {
    float lowestNm;
    float highestNm;
    /// Negative, because the optical frequency falls as the wavelength rises.
    std::array<float, speedsNmPerS.size() + 1> speedsGhzPerS;
};

// The rates in GHz/s follow from the wavelength: near 1550 nm, 1 nm is about 125 GHz, so 10 nm/s
// becomes about -1247 GHz/s.
constexpr std::array bands{
    Band{1250, 1370, {-1750, -4375, -8750, -13125, -17500, -35000}},
    Band{1520, 1630, {-1247, -3118, -6235, -9352, -12470, -24940}},
};

/// As the last set-up chose them.
struct Tuning {
    const Band* band = &bands.front();
    float rateGhzPerS = 0;
};

// Written by setup alone and read by each setting of the range, so a wavelength that is set
// directly goes out with the rate of the last set-up, or 0 before the first.
constinit Tuning tuning;

void chooseTuning(float startNm, float rateNmPerS)
{
    // A start outside both bands, such as 1400 nm, keeps the band of the last set-up.
    for (const Band& band : bands) {
        if (startNm > band.lowestNm && startNm < band.highestNm)
            tuning.band = &band;
    }
    // The number of limits exceeded is the index. 30 nm/s exceeds 10 and 25, which gives index 2,
    // the 50 nm/s entry: -8750 in the first band. Exactly 25 exceeds only 10 and stays at 25 nm/s.
    const auto speed = std::ranges::count_if(speedsNmPerS, [&](float limit) { return rateNmPerS > limit; });
    tuning.rateGhzPerS = tuning.band->speedsGhzPerS[static_cast<std::size_t>(speed)];
}

void sendRange(SweepRange range)
{
    // The start wavelength gives the higher frequency, so the sweep runs downwards, as the
    // negative rate says.
    send("tarsel:conf %f,%f,%f",
         {kvmath::speedOfLight / range.startNm, kvmath::speedOfLight / range.endNm, tuning.rateGhzPerS});
}

int setWavelengthTarsel(float startNm, float endNm)
{
    kv::withExplanation(
        modules::tarsel,
        [&] {
            // The rate is part of the same command, so a change of rate alone must also count as a
            // new setting.
            setRangeIfChanged({startNm, endNm}, tuning.rateGhzPerS, sendRange);
        },
        ascii::message::whileSettingRange);
    return kv::status::ok;
}

// A state other than the three named ones goes to the shutter as it is, so 0 sends a shutter value
// of 0.
int setState(std::uint8_t state)
{
    constexpr ascii::LaserCommand align = "tarsel:align %f,%f,%f";
    float shutter = state;
    if (state == stateOn) {
        send("*idn?");
        send("*idn?");
    } else if (state == stateAligning) {
        send(align, {1, 0, 2000});
        shutter = 1;
    } else if (state == stateAlignmentEnded) {
        send(align, {0, 0, 0});
        shutter = 0;
    }
    send("tarsel:shutter %d", {shutter});
    return kv::status::ok;
}

int sweep()
{
    send("tarsel:sweep");
    return kv::status::ok;
}

int setup(float firstPosition, std::uint32_t sampleCount, int)
{
    const SweepRange range = rangeOfSamples(firstPosition, sampleCount);
    // This has to come before the range is set, which sends the rate chosen here.
    chooseTuning(range.startNm, CfgGetSweepRate());
    return setWavelengthTarsel(range.startNm, range.endNm);
}

int waitToSettle()
{
    kv::kvsleep(settlingTimeMs);
    return 1;
}

} // namespace

// Both wavelength entries are one function and share the memory of the held range. Setting the
// power does nothing with this laser.
LaserDriver tarselDriver()
{
    return {
        .isReady = alwaysReady,
        .setWavelength = setWavelengthTarsel,
        .setWLwithoutDacExtend = setWavelengthTarsel,
        .setState = setState,
        .setPower = doNothing,
        .setSweepState = [](int state) { return state == sweepState::running ? sweep() : kv::status::ok; },
        .setup = setup,
        .sweep = sweep,
        .reset = doNothing,
        .cleanup = doNothing,
        .poll = waitToSettle};
}

} // namespace wyx
