/*
 * Measures what a sweep of 4M points costs on a simulated instrument: its time as a multiple of an
 * FFT of the same length, and the peak memory of the process as a multiple of the raw-data
 * storage. Each body first sets up the instrument and its calibration, then the filter flag, and
 * only then scans, because these settings live in the library and not in arguments. The constants
 * at the end tie the bodies to their targets.
 */
#include "bench/support/Yardsticks.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "simulator/Instrument.hpp"

#include <wyx/instrument.h>
#include <wyx/laser.h>
#include <wyx/scan.h>
#include <wyx/settings.h>

namespace {

using namespace bench;

// At this trigger delay, 4M points span 33 nm.
constexpr double triggerDelayNs = 1000;
constexpr float startNm = 1531;
constexpr float endNm = 1564;

/// Calibrated with curves as long as a real calibration's, and with a roll-off to correct.
void prepareInstrument()
{
    sim::setUp({.optics = {.triggerDelayNs = triggerDelayNs, .internalFibreM = 0},
                .fibre = {.reflections = {{.positionM = 10}}},
                .eeprom = {{"StdAmp0", "1"}, {"StdAmp2", "0.01"}}});
    std::uint8_t simulate = 0;
    std::uint8_t unused = 0;
    require(configureZYR(0, &simulate, &unused, &unused));
    require(setLaserState(1));

    const std::vector<float> curve(8192, 1e-5F);
    wyx::calRecord().startNm = startNm;
    wyx::calRecord().endNm = endNm;
    wyx::calRecord().pointCount = points4M;
    wyx::setCalCurves(curve, curve);
}

/// The whole call, the commands of the sweep and the gas cell included, less the simulator's own time.
Seconds scan(std::uint8_t mode)
{
    // The simulator's clock is a running total, so only its growth during the call is taken off.
    // If it goes from 5 s to 6.2 s while the call takes 3 s, 1.8 s count.
    const Seconds simulatorBefore = sim::timeSpent();
    std::uint8_t unused = 0;
    const Seconds time =
        timed([&] { require(acqZyrMeas_sgl(0, startNm, endNm, WYX_REFLECTION, mode, &unused, &unused)); });
    // The comparison gives 0 for exactly 4M values, which require() takes as success. Any other
    // length ends the figure, as its time would not match the yardstick's.
    require(wyx::getZyrMeas(0)->valueCount() != points4M);
    return time - (sim::timeSpent() - simulatorBefore);
}

template <std::uint8_t window>
void scanTime(Run& run)
{
    prepareInstrument();
    setFreqFilterFlag(window);
    run.compare(fft(points4M), [] { return scan(WYX_ACQUIRE_STANDARD); });
}

void longRangeTime(Run& run)
{
    prepareInstrument();
    require(SetToLongRangeMode());
    setFreqFilterFlag(1);
    run.compare(fft(points4M), [] { return scan(WYX_ACQUIRE_LONG_RANGE); });
}

std::size_t storageBytes()
{
    const wyx::CalVectors vectors = wyx::getCalVectors();
    std::size_t bytes = wyx::getRawDataBuffer().size_bytes() + wyx::getTransferBuffer().size_bytes() +
                        wyx::getTempMemory().size_bytes() + vectors.w.size_bytes() + vectors.y.size_bytes();
    for (std::uint8_t segment = 0; segment < wyx::maxTraceSegments; ++segment)
        bytes += wyx::getTraceSegment(segment).size_bytes();
    return bytes;
}

/// Nothing is left out: the simulator's recording counts against the libraries.
void scanMemory(Run& run)
{
    prepareInstrument();
    setFreqFilterFlag(1);
    // The returned time is dropped. The scan must come before the comparison, which reads the
    // highest memory use up to that moment.
    scan(WYX_ACQUIRE_STANDARD);
    run.comparePeakMemory("raw-data storage", storageBytes());
}

const Figure plain{"scan/4M", {.atMost = 2.5}, scanTime<0>};
const Figure windowed{"scan/window/4M", {.atMost = 3}, scanTime<1>};
const Figure longRange{"scan/long_range/4M", {.atMost = 10}, longRangeTime};
// One round is enough, as the peak is read once, after the rounds.
const Figure memory{"scan/memory/4M", {.atMost = 1.4, .rounds = 1}, scanMemory};

} // namespace
