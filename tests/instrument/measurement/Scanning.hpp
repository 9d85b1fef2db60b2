// The simulated instrument, ready to scan without the calibration procedure, and what its traces show.
#pragma once

#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "tests/instrument/Bench.hpp"

#include <wyx/instrument.h>
#include <wyx/scan.h>

#include <cmath>
#include <vector>

namespace test {

inline constexpr double lightSpeed = 299792458;

/// configureZYR for the simulated instrument as it is, and the laser on. Gives the slot count.
inline int initialise()
{
    std::uint8_t simulate = 0;
    std::uint8_t configured = 0;
    std::uint8_t slots = 0;
    require(configureZYR(0, &simulate, &configured, &slots));
    require(setLaserState(1));
    return slots;
}

/// Sets the curves that a perfect calibration of so many samples would find in the 1550 nm band: with them,
/// the summed power of a reflection is its return loss.
inline void calibrateIdeally(float startNm, std::uint32_t samples)
{
    constexpr std::size_t curvePoints = 256;
    const auto nmAt = [&](double fraction) {
        return lightSpeed / (lightSpeed / startNm - fraction * samples / CfgGetTriggerDelay());
    };
    const auto curveFor = [&](const sim::Responsivity& detector) {
        std::vector<float> curve;
        for (std::size_t i = 0; i < curvePoints; ++i) {
            const double d = nmAt(static_cast<double>(i) / curvePoints) - 1550;
            const double response =
                detector.level * (1 + detector.slopePerNm * d + detector.curvePerNm2 * d * d);
            // A fringe puts half of its amplitude into each half of the spectrum.
            curve.push_back(static_cast<float>(2 / (sim::setup().converter.fullReflectionCounts * response)));
        }
        return curve;
    };
    wyx::calRecord().startNm = startNm;
    wyx::calRecord().endNm = static_cast<float>(nmAt(1));
    wyx::calRecord().pointCount = samples;
    wyx::setCalCurves(curveFor(sim::setup().optics.p), curveFor(sim::setup().optics.s));
}

/// An instrument whose narrow band keeps its storage small: scans of up to 524288 samples, 10 nm.
inline sim::Setup narrowBand(sim::Setup setup = {})
{
    setup.eeprom.insert({{"Low Limit (nm)", "1543"}, {"High Limit (nm)", "1557"}});
    return setup;
}

/// That instrument, powered on, initialised and calibrated from 1545 nm on.
inline void prepareToScan(const sim::Setup& setup = {})
{
    sim::setUp(narrowBand(setup));
    initialise();
    calibrateIdeally(1545, 524288);
    sim::clearJournal();
}

/// The strongest point of a record.
struct Peak {
    std::uint32_t index = 0;
    double positionM = 0;
    double heightDb = 0;
    double powerDb = 0; ///< summed over the points around it
};

inline Peak strongestPeak(const wyx::ZyrMeas& record, std::uint32_t reach = 100)
{
    const wyx::ConstTraces traces = record.traces();
    std::uint32_t top = reach; // the converter's offset lies at the start
    for (std::uint32_t i = top; i + reach < traces.size(); ++i)
        top = traces.power(i) > traces.power(top) ? i : top;
    double power = 0;
    for (std::uint32_t i = top - reach; i <= top + reach; ++i)
        power += traces.power(i);

    const double delayNs = record.header.timeOriginNs + top * record.header.timeStepNs;
    return {top, delayNs * 1e-9 * lightSpeed / (2 * record.header.groupIndex),
            10 * std::log10(traces.power(top)), 10 * std::log10(power)};
}

} // namespace test
