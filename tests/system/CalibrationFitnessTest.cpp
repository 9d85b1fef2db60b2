// A calibration is kept only when it measures reflections of every polarisation to within 0.1 dB later on.
// Each case calibrates once with a quiet laser and the supplied reflector, then again under the case's fault,
// and measures the same four reflectors with a quiet laser after each.
#include "tests/support/Files.hpp"
#include "tests/system/Host.hpp"

#include <wyx/calibration.hpp>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

using namespace test;
using testing::HasSubstr;

constexpr double reflectionDb = -45;
constexpr double largestErrorDb = 0.1;

/// P, S, linear at 45 degrees and circular, two metres apart.
const std::array<sim::Polarisation, 4> polarisations{{{0, 0},
                                                      {std::numbers::pi / 2, 0},
                                                      {std::numbers::pi / 4, 0},
                                                      {std::numbers::pi / 4, std::numbers::pi / 2}}};

// Gives 2, 4, 6 and 8 m for the indexes 0 to 3.
double positionOf(std::size_t index)
{
    return 2.0 + 2.0 * static_cast<double>(index);
}

// Gives the return losses in the order of the polarisations. What is connected afterwards is this
// fibre, so a calibration has to connect its own.
std::array<float, 4> measureReflections()
{
    sim::Fibre fibre;
    for (std::size_t i = 0; i < polarisations.size(); ++i)
        fibre.reflections.push_back({positionOf(i), reflectionDb, polarisations[i]});
    // The laser is quiet just for this scan, so that a difference between two results comes from
    // the calibration and not from noise in the measurement. The case's noise is put back
    // afterwards.
    const double noiseMhz = std::exchange(sim::setup().laser.frequencyNoiseMhz, 0);
    sim::connect(fibre);
    centreController();
    acquire();
    sim::setup().laser.frequencyNoiseMhz = noiseMhz;
    std::array<float, 4> lossesDb{};
    for (std::size_t i = 0; i < lossesDb.size(); ++i)
        lossesDb[i] = returnLossDb(0, static_cast<float>(positionOf(i)));
    return lossesDb;
}

// Gives the status of the first step that fails, because a refusal is a result that the test
// judges. Only a failed start of the calibration ends the test at once.
int calibrateWith(const sim::Fibre& reflector)
{
    require(ZYRSDK_CalibrateInit());
    sim::connect(reflector);
    const int status = ZYRSDK_CalibrateReflector();
    if (status != 0)
        return status;
    // The reflector is needed for the first step only; the internal one runs with nothing
    // connected.
    sim::connect({});
    std::uint8_t alignmentOk = 0;
    return ZYRSDK_CalibrateInternal(&alignmentOk);
}

struct Case {
    const char* name;
    double noiseMhz;
    bool corrected; ///< for the laser's phase noise
    // When false, the calibration may be kept or refused, and either outcome has its own
    // conditions to meet.
    bool surelyFit; ///< far within the limit, so that it must be kept
    sim::Fibre reflector = sim::referenceReflector();
    std::uint32_t noiseSeed = 0; ///< another laser of the same noise
};

sim::Fibre twoReflectors(double apartM, double secondDb)
{
    sim::Fibre fibre = sim::referenceReflector();
    fibre.reflections.push_back({1 + apartM, secondDb});
    return fibre;
}

class CalibrationFitness : public testing::TestWithParam<Case> {};

TEST_P(CalibrationFitness, KeepsOnlyACalibrationThatMeasuresEveryPolarisationRight)
{
    const Case& fault = GetParam();
    sim::Setup setup;
    // Set before the start, as part of the instrument's setup.
    if (fault.corrected)
        setup.eeprom = {{"sfCoeff1", "10"}}; // the auxiliary interferometer lies 100 ns away
    startInstrument(setup);
    require(ZYRSDK_SetCalibrationRange(narrowRange.startNm, narrowRange.endNm));
    require(calibrateWith(sim::referenceReflector()));
    const std::array<float, 4> before = measureReflections();
    // Kept to show later that a refused calibration leaves the file as it was, byte for byte.
    const std::string file = readFile(pathOf("ZYR/zyrCal_refl.dat"));

    // The noise comes in only now, so that the first calibration and its measurement are the quiet
    // standard for the second.
    sim::setup().laser.frequencyNoiseMhz = fault.noiseMhz;
    sim::setup().laser.noiseSeed = fault.noiseSeed;
    const int status = calibrateWith(fault.reflector);
    const std::array<float, 4> after = measureReflections();

    // Printed for every case, so that the errors can be seen even when they are within the limit.
    std::printf("%-28s status %d, later error in dB (P S 45 circular):", fault.name, status);
    for (std::size_t i = 0; i < after.size(); ++i)
        std::printf(" %+.2f", double{after[i]} - before[i]);
    std::printf("\n");

    if (fault.surelyFit) {
        EXPECT_TRUE(succeeds(status));
    }
    if (status == 0) {
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], before[i], largestErrorDb) << "polarisation " << i;
    } else {
        EXPECT_TRUE(failsWith(status, -2, HasSubstr("reference reflector")));
        // Twenty times stricter than the limit for a new calibration, because the first one must
        // still be in use.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], before[i], 0.005) << "polarisation " << i;
        EXPECT_EQ(readFile(pathOf("ZYR/zyrCal_refl.dat")), file);
    }
}

// With the default noise seed, a calibration must be kept up to 1.5 MHz without the correction,
// but only up to 1.25 MHz with it.
INSTANTIATE_TEST_SUITE_P(
    , CalibrationFitness,
    testing::Values(Case{"quiet", 0, false, true}, Case{"1 MHz", 1, false, true},
                    Case{"1.5 MHz", 1.5, false, true},
                    Case{"1.5 MHz, another laser", 1.5, false, false, sim::referenceReflector(), 1},
                    Case{"2 MHz", 2, false, false}, Case{"3 MHz", 3, false, false},
                    Case{"quiet corrected", 0, true, true}, Case{"1 MHz corrected", 1, true, true},
                    Case{"1.25 MHz corrected", 1.25, true, true},
                    Case{"1.25 MHz corrected, another laser", 1.25, true, false, sim::referenceReflector(),
                         2},
                    Case{"1.5 MHz corrected", 1.5, true, false}, Case{"2 MHz corrected", 2, true, false},
                    Case{"3 MHz corrected", 3, true, false},
                    Case{"two reflectors 3 mm apart", 0, false, false, twoReflectors(0.003, -20)},
                    Case{"two reflectors 1 cm apart", 0, false, false, twoReflectors(0.01, -20)},
                    Case{"a faint one 1 cm behind", 0, false, true, twoReflectors(0.01, -45)}),
    [](const testing::TestParamInfo<Case>& param) {
        std::string name = param.param.name;
        // Test names may not hold spaces or punctuation, so "1.5 MHz" becomes "15MHz". Names must
        // still differ after this: a case called "15 MHz" would clash. The cast is needed because
        // isalnum is undefined for negative characters.
        std::erase_if(name, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; });
        return name;
    });

} // namespace
