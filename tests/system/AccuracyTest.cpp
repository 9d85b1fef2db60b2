// The numbers that users sign off on, against what was connected. The default instrument's two detectors
// differ by 1.4 dB and slope against each other, so none of this comes out without the calibration.
#include "tests/system/Host.hpp"

#include <cmath>
#include <numbers>

namespace {

using namespace test;
using std::numbers::pi;
using testing::Each;
using testing::FloatNear;

constexpr double metresPerNs = 0.299792458;

/// Detectors that are 3 dB apart at one end of the wide range and equal at the other.
sim::Setup steepDetectors()
{
    sim::Setup setup;
    setup.optics.p = {1.0, 0.015, -1e-3};
    setup.optics.s = {0.85, -0.015, 5e-4};
    setup.laser.wavelengthErrorNm = 0.1;
    return setup;
}

void expectAsConnected(const std::vector<sim::Reflection>& reflections)
{
    const double sampleM = readCurve(0, WYX_GRAPH_AMPLITUDE, 0, 1).step();
    for (const sim::Reflection& reflection : reflections) {
        const auto positionM = static_cast<float>(reflection.positionM);
        EXPECT_NEAR(returnLossDb(0, positionM), reflection.returnLossDb, 0.2) << "at " << positionM << " m";
        EXPECT_NEAR(findPeak(0, positionM).x, positionM, sampleM);
    }
}

TEST(Accuracy, ReflectionsAtEveryLevelPolarisationAndGain)
{
    startCalibrated(steepDetectors(), wideRange);
    centreController();

    // Each gain step doubles the signal, so it gets reflections that are weak enough not to clip.
    const std::vector<double> strongestDb{-30, -32, -38, -45, -54};
    const std::vector<sim::Polarisation> states{{0, 0}, {pi / 2, 0}, {pi / 4, pi / 2}, {1.1, 2.5}};
    for (std::uint8_t gain = 0; gain <= 4; ++gain) {
        SCOPED_TRACE(testing::Message() << "gain step " << int{gain});
        sim::Fibre fibre;
        for (const double levelDb : {strongestDb[gain], -55.0, -65.0})
            for (const sim::Polarisation& state : states)
                fibre.reflections.push_back(
                    {0.4 + 1.4321 * double(fibre.reflections.size()), levelDb, state});
        sim::connect(fibre);
        require(ZYRSDK_SetGainIndex(gain));
        // The quarters of the calibrated range take turns with the whole of it.
        const float startNm = wideRange.startNm + 2.6F * float(gain);
        acquire(0, gain < 4 ? Wavelengths{startNm, startNm + 2.6F} : wideRange);
        expectAsConnected(fibre.reflections);
    }
}

TEST(Accuracy, ClippingSetsTheOverflowFlag)
{
    startCalibrated({.fibre = {.reflections = {{2, -30}}}});
    for (const auto& [gain, expected] : {std::pair{4, 1}, {0, 0}}) {
        require(ZYRSDK_SetGainIndex(gain));
        std::uint8_t wavelengthCalFailed = 9;
        std::uint8_t overflow = 9;
        require(ZYRSDK_Acquire(0, narrowRange.startNm, narrowRange.endNm, &wavelengthCalFailed, &overflow));
        EXPECT_EQ(overflow, expected);
        EXPECT_EQ(wavelengthCalFailed, 0);
    }
}

TEST(Accuracy, ScatterAndALoss)
{
    startCalibrated({.fibre = {.lengthM = 16, .losses = {{8, 0.5}}, .scatterDbPerMm = -98}}, wideRange);
    require(ZYRSDK_SetGainIndex(4));
    for (const std::uint8_t window : {0, 1}) {
        require(ZYRSDK_SetFreqFilterFlag(window));
        acquire(0, wideRange);
        EXPECT_NEAR(readCurve(0, WYX_GRAPH_AMPLITUDE, 0.5F, 7).meanDb(), -98, 0.3);
        EXPECT_NEAR((returnLossDb(0, 4, 7) - returnLossDb(0, 12, 7)) / 2, 0.5, 0.05);
    }
}

TEST(Accuracy, SpectrumOfOneReflector)
{
    const sim::Reflection reflection{3.21, -40, {0.3, 1}};
    sim::Setup setup = steepDetectors();
    setup.fibre.reflections = {reflection};
    startCalibrated(setup, wideRange);
    acquire(0, wideRange);

    // The ends of a spectrum ring, because its stretch is cut out of the trace.
    const auto inner = [](const Curve& curve) {
        const auto margin = static_cast<std::ptrdiff_t>(curve.y.size() / 20);
        return std::vector<float>(curve.y.begin() + margin, curve.y.end() - margin);
    };
    const Curve loss = readSpectrum(0, WYX_SPECTRUM_RETURN_LOSS, 3.1F, 0.3F);
    EXPECT_THAT(inner(loss), Each(FloatNear(-40, 0.2F)));
    EXPECT_NEAR(loss.x.front(), wideRange.startNm, 0.001);

    // There and back, to within one time step.
    const auto delayNs = static_cast<float>(2 * 1.5 * reflection.positionM / metresPerNs);
    const Curve delay = readSpectrum(0, WYX_SPECTRUM_GROUP_DELAY, 3.1F, 0.3F);
    EXPECT_NEAR(delay.mean(), delayNs, 400.0 / 524288);
}

TEST(Accuracy, AResponseThatSlopesBy14Decibels)
{
    sim::Setup setup{.fibre = {.reflections = {{2, -45}}}};
    setup.optics.p = setup.optics.s = {0.8, 0.12};
    startCalibrated(setup, wideRange);
    for (const float startNm : {1545.5F, 1552.5F}) {
        acquire(0, {startNm, startNm + 2.6F});
        expectAsConnected(setup.fibre.reflections);
    }
}

// The calibration's own scans suffer from both, and must not put either into the curves.
TEST(Accuracy, ThroughDispersionAndPhaseNoise)
{
    const Wavelengths centredOnTheBand{1548.69F, 1551.31F};
    const sim::Fibre fibre{.reflections = {{7, -30}}};
    startCalibrated({.laser = {.frequencyNoiseMhz = 0.2, .noiseSpreadNs = 5},
                     .optics = {.dispersionFsPerGhz = 400},
                     .fibre = fibre,
                     .eeprom = {{"sfCoeff1", "10"}}},
                    centredOnTheBand);
    acquire(0, centredOnTheBand);
    expectAsConnected(fibre.reflections);
    // Dispersion would spread it over 43 points; the most that it loses by falling between two is 3.9 dB.
    EXPECT_GT(findPeak(0, 7).y, -30 - 4);

    const float sideBandDb = returnLossDb(0, 7.3F, 0.3F);
    require(ZYRSDK_SetSensingFlag(1));
    acquire(0, centredOnTheBand);
    EXPECT_LT(sideBandDb, returnLossDb(0, 7.3F, 0.3F) - 10);
}

TEST(Accuracy, InThe1310Band)
{
    const Wavelengths range{1303.0F, 1306.7F};
    const sim::Fibre fibre{.lengthM = 5, .reflections = {{6, -35}, {7.5, -60, {0.2, 0}}}};
    startCalibrated({.band = sim::Band::nm1310, .fibre = fibre}, range);
    require(ZYRSDK_SetGainIndex(2));
    acquire(0, range);
    expectAsConnected(fibre.reflections);
}

TEST(Accuracy, ATriggerDelayThatHasDriftedIsFoundAndStored)
{
    sim::Setup setup{.fibre = {.reflections = {{15, -45}}}, .eeprom = {{"Trigger Delay (ns)", "400.0"}}};
    setup.optics.triggerDelayNs = 400.4;
    startCalibrated(setup);
    EXPECT_NEAR(std::stod(sim::eepromValue("Trigger Delay (ns)")), 400.4, 0.02);
    EXPECT_EQ(sim::eepromValue("System S/N"), "SIM-0001");

    // With the old delay it would lie 17 mm too near.
    acquire();
    expectAsConnected(setup.fibre.reflections);
}

} // namespace
