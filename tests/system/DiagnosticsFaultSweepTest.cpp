// One USB transfer after another fails, in each of the four ways, while a host examines the instrument
// through the diagnostics and then initialises it again to measure.
#include "tests/system/FaultSweep.hpp"

#include <wyx/diagnostics.h>
#include <wyx/hardware.h>
#include <wyx/slots.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace test;
using namespace testing;
using sim::Fault;

constexpr std::uint8_t channels = 6;
constexpr std::uint8_t pChannel = 1;
constexpr std::uint8_t sChannel = 5;
constexpr std::uint8_t auxChannel = 0;

/// 5000 samples of the small instrument's trigger interferometer span it; the nearest power of two is kept.
constexpr Wavelengths examinedRange{1548.1F, 1548.35F};
constexpr uint32_t points = 4096;

/// A delay beats at this bin of a channel's spectrum: one cycle over the points for each trigger delay.
std::ptrdiff_t binOf(double delayNs)
{
    return std::lround(points * delayNs / smallInstrument().optics.triggerDelayNs);
}

/// What one acquisition is to see: a reflection with this delay, and with its light this far from P.
struct Sight {
    double delayNs;
    double angleRad;

    [[nodiscard]] sim::Reflection reflection() const
    {
        constexpr double lightMPerNs = 0.299792458;
        const double groupIndex = sim::Fibre{}.groupIndex;
        const double delayBeyondPanelNs = delayNs - smallInstrument().optics.reflectionDelayNs;
        return {.positionM = delayBeyondPanelNs * lightMPerNs / (2 * groupIndex),
                .returnLossDb = -40,
                .polarisation = {.angleRad = angleRad}};
    }

    /// Of P over S around the reflection's bin, from the detectors' responsivity at the range's centre. Over
    /// the sweep, with its extensions, the two change by 0.2 % against each other.
    [[nodiscard]] double ratio() const
    {
        constexpr double bandCentreNm = 1550;
        const auto level = [](const sim::Responsivity& r) {
            const double offCentreNm = (examinedRange.startNm + examinedRange.endNm) / 2.0 - bandCentreNm;
            return r.level * (1 + r.slopePerNm * offCentreNm + r.curvePerNm2 * offCentreNm * offCentreNm);
        };
        const double p = level(smallInstrument().optics.p) * std::cos(angleRad);
        const double s = level(smallInstrument().optics.s) * std::sin(angleRad);
        return p * p / (s * s);
    }
};

/// A host acquires twice, and each time the fibre is another, so that the samples of the first can't pass
/// for those of the second.
constexpr std::array sights{Sight{50, std::numbers::pi / 3}, Sight{60, std::numbers::pi / 6}};

/// The samples that the converter recorded in the instrument's last acquisition, without the extensions at
/// both ends and with the sign put right.
std::vector<float> recordedChannel(std::uint8_t number)
{
    const std::vector<std::int16_t> recorded = sim::recordedSamples(number);
    const std::size_t extension = (recorded.size() - points) / 2;
    std::vector<float> samples(points);
    std::ranges::transform(recorded.begin() + static_cast<std::ptrdiff_t>(extension),
                           recorded.begin() + static_cast<std::ptrdiff_t>(extension + points),
                           samples.begin(), [](std::int16_t sample) { return -static_cast<float>(sample); });
    return samples;
}

/// The channels that the library gives, all six of them or none. Their spectra are worked out in the
/// library's storage, and so are taken after them.
struct Examined {
    std::array<std::vector<float>, channels> samples;
    std::vector<float> spectrum = std::vector<float>(points / 2);
    std::vector<float> auxSpectrum = std::vector<float>(points / 2);
    float ratio = 0;
    bool retrieved = true;
    bool transformed = true;

    explicit Examined(const Sight& sight)
    {
        for (std::uint8_t number = 0; number < channels; ++number) {
            uint32_t count = points;
            samples[number].assign(points, 0);
            const int status = retrieveRawData(number, samples[number].data(), &count, 0);
            retrieved = retrieved && status == KV_OK;
            if (status != KV_OK) {
                EXPECT_TRUE(failsWith(status, KV_FAILED, Not(IsEmpty())));
                EXPECT_THAT(samples[number], Each(0)) << "channel " << +number;
            }
        }

        constexpr std::ptrdiff_t halfBand = 4;
        const auto firstBin = static_cast<uint32_t>(binOf(sight.delayNs) - halfBand);
        float auxRatio = 0;
        const int status = processTimeDomain(pChannel, sChannel, points, 1, firstBin, 2 * halfBand + 1,
                                             spectrum.data(), &ratio);
        const int auxStatus =
            processTimeDomain(auxChannel, auxChannel, points, 1, 0, 1, auxSpectrum.data(), &auxRatio);
        transformed = status == KV_OK && auxStatus == KV_OK;
        if (status != KV_OK) {
            EXPECT_TRUE(failsWith(status, KV_FAILED, Not(IsEmpty())));
            EXPECT_TRUE(std::isnan(ratio));
        }
    }
};

/// An interferometer's mean level lies in bin 0, and the window spreads it into bin 1.
std::ptrdiff_t peakBin(const std::vector<float>& spectrum)
{
    constexpr std::ptrdiff_t firstFringeBin = 2;
    return std::max_element(spectrum.begin() + firstFringeBin, spectrum.end()) - spectrum.begin();
}

/// After an acquisition that failed, the library may still give its channels, when they had arrived
/// whole; or it refuses them. What it must never give is another acquisition's samples.
void expectTheSightOrNothing(const Sight& sight, bool recordedHere)
{
    const Examined examined(sight);
    EXPECT_EQ(examined.retrieved, examined.transformed);
    if (!examined.retrieved)
        return;
    ASSERT_TRUE(recordedHere) << "the channels of an acquisition that never happened";
    for (std::uint8_t number = 0; number < channels; ++number)
        EXPECT_TRUE(examined.samples[number] == recordedChannel(number)) << "channel " << +number;
    EXPECT_EQ(peakBin(examined.spectrum), binOf(sight.delayNs));
    constexpr double responsivitySpread = 2e-3;
    EXPECT_NEAR(examined.ratio, sight.ratio(), responsivitySpread * sight.ratio());
    EXPECT_EQ(peakBin(examined.auxSpectrum), binOf(smallInstrument().optics.auxDelayNs));
}

/// Connects, sets up for diagnostics and acquires twice, up to the first step that fails; after each
/// acquisition, successful or not, looks at what the library gives of it.
int examine()
{
    for (const auto step : {initCypress, configureSysDiag, LoadCfg_SysDiag}) {
        if (const int status = step(); status != KV_OK) {
            expectTheSightOrNothing(sights[0], false);
            return status;
        }
    }
    for (const Sight& sight : sights) {
        sim::connect({.reflections = {sight.reflection()}});
        const std::size_t earlierSweeps = sim::journal().sweeps.size();
        uint32_t count = 9;
        uint8_t overRange = 9;
        std::array<uint8_t, channels> channelsOverRange{9, 9, 9, 9, 9, 9};
        const int status = acquireSysDiagData(examinedRange.startNm, examinedRange.endNm, &count, &overRange,
                                              channelsOverRange.data(), 0);
        const bool recordedHere = sim::journal().sweeps.size() > earlierSweeps;
        if (status == KV_OK) {
            EXPECT_EQ(count, points);
            EXPECT_EQ(overRange, 0);
            EXPECT_THAT(channelsOverRange, Each(0));
            EXPECT_TRUE(recordedHere);
        }
        expectTheSightOrNothing(sight, recordedHere);
        if (status != KV_OK)
            return status;
    }
    return KV_OK;
}

/// The diagnostics take the place of every measurement, but may leave no other number in one.
void expectKeptOrGone(const Stored& before)
{
    const Stored now;
    EXPECT_TRUE(now.calibration == before.calibration);
    EXPECT_TRUE(now.eeprom == before.eeprom);
    EXPECT_TRUE(!now.keptCurve || now.keptCurve == before.keptCurve)
        << "the measurement in slot " << +Stored::keptSlot;
    expectMotorPositionsTrue();
}

/// A host goes back to measuring by initialising again, and finds its calibration there. It measures, and
/// keeps what it measured, before it examines the instrument again.
void initialiseAndMeasure()
{
    uint8_t configured = 9;
    uint8_t calibrated = 9;
    uint8_t slots = 9;
    ASSERT_TRUE(succeeds(ZYRSDK_Init(0, &configured, &calibrated, &slots)));
    EXPECT_EQ(std::tuple(+configured, +calibrated, +slots), std::tuple(1, 1, 5));
    expectRightScan();
    sim::connect({.reflections = {reflection}});
    acquire(Stored::keptSlot, smallRange);
}

/// Two sweeps of 0.75 nm and the configuration from the EEPROM take a third of this.
constexpr std::int64_t examinationS = 1;

using DiagnosticsFaultSweep = TestWithParam<Fault>;

TEST_P(DiagnosticsFaultSweep, ExaminingAndMeasuringAgain)
{
    startSmallInstrument();
    sweep(GetParam(), 1, [](Trial trial) {
        const Stored before;
        trial.run(examinationS, examine);
        expectKeptOrGone(before);
        // A host may well try again at once, before it goes back to measuring.
        EXPECT_TRUE(succeeds(examine())) << "examining again";
        initialiseAndMeasure();
        return trial.struck();
    });
}

INSTANTIATE_TEST_SUITE_P(, DiagnosticsFaultSweep, ValuesIn(faults), nameOf);

} // namespace
