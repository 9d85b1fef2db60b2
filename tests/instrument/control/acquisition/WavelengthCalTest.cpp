#include "instrument/control/acquisition/WavelengthCal.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "tests/instrument/Bench.hpp"

#include <wyx/wavelength_reference.h>

#include <cmath>

namespace {

using namespace test;
using testing::Contains;
using testing::HasSubstr;

constexpr double lightNmGhz = 299792458;
constexpr double placedWithinNm = 0.001;
constexpr float scanSpanNm = 1.3F;

/// The wavelength that the light really had at a sample of the last sweep.
double trueWavelengthNm(double sample)
{
    const sim::SweepRecord& sweep = sim::journal().sweeps.back();
    return lightNmGhz / (lightNmGhz / sweep.startNm - sample * sweep.stepGhz);
}

/// A scan of scanSpanNm, with the laser this far off.
wyx::AcquiredScan acquire(float startNm, double laserErrorNm, wyx::ChannelMask channels)
{
    sim::setup().laser.wavelengthErrorNm = laserErrorNm;
    wyx::selectSweepDecimation();
    return wyx::acquireWithWavelengthCal({startNm, startNm + scanSpanNm, channels});
}

struct Scan {
    sim::Band band;
    float startNm;
};

class LaserStart : public testing::TestWithParam<Scan> {};

// Lines lie 0.43 nm apart and more, the search spans 0.6 nm at 1550 nm: a laser that is off by more than the
// distance from the expected line to the search's edge shows a neighbour of the line first, or only that.
TEST_P(LaserStart, PlacesTheScanOnItsLineOrFlagsIt)
{
    const Scan& scan = GetParam();
    prepareInstrument({.band = scan.band});
    for (const wyx::ChannelMask channels : {0xFF, 0x23}) {
        for (int step = -15; step <= 15; ++step) {
            const double errorNm = step * 0.02;
            SCOPED_TRACE(kv::toText("channels ", channels, ", laser off by ", errorNm, " nm"));
            const wyx::AcquiredScan acquired = acquire(scan.startNm, errorNm, channels);
            // Nearer than the gap to the next line less half the search, the search holds only the expected
            // line.
            if (std::abs(errorNm) < 0.17) {
                EXPECT_FALSE(acquired.calibrationFailed);
            }
            if (!acquired.calibrationFailed) {
                EXPECT_NEAR(trueWavelengthNm(acquired.scanOffset), scan.startNm, placedWithinNm);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, LaserStart,
                         testing::Values(Scan{sim::Band::nm1550, 1526.5F}, Scan{sim::Band::nm1550, 1530.0F},
                                         Scan{sim::Band::nm1550, 1533.0F}, Scan{sim::Band::nm1550, 1545.0F},
                                         Scan{sim::Band::nm1550, 1562.0F}, Scan{sim::Band::nm1310, 1280.0F},
                                         Scan{sim::Band::nm1310, 1303.8F}, Scan{sim::Band::nm1310, 1310.0F}),
                         [](const auto& tested) {
                             return kv::toText(tested.param.band == sim::Band::nm1550 ? "Band1550At"
                                                                                      : "Band1310At",
                                               static_cast<int>(tested.param.startNm * 10));
                         });

TEST(WavelengthCal, AScanOnTheNeighbouringLineIsLeftUncorrected)
{
    // The search expects the line at 1530.3066 nm and meets the one at 1529.8369 nm first.
    prepareInstrument();
    for (const wyx::ChannelMask channels : {0xFF, 0x23}) {
        const LogCapture log;
        const wyx::AcquiredScan acquired = acquire(1526.5F, -0.24, channels);
        EXPECT_TRUE(acquired.calibrationFailed);
        EXPECT_NEAR(trueWavelengthNm(acquired.scanOffset), 1526.5 - 0.24, placedWithinNm);
        EXPECT_THAT(log.texts(), Contains(HasSubstr("is not line 5 of the reference")));
        EXPECT_THAT(log.texts(), Contains(HasSubstr("The attempt to calibrate the acquired data")));
    }
}

TEST(WavelengthCal, TrustsALineWhoseNeighbourIsWhereTheTableSays)
{
    require(LoadConfigurationFromString("Trigger Delay (ns)=400"));
    const auto positionNm = [](double nm) { return 400 * 299792448.0 / nm; };
    // The segment's middle is on the line at 1550.5155 nm, which lies 100 samples later, at 20100.
    const wyx::ReferenceSegment segment{0, 40'000, static_cast<float>(positionNm(1550.5155) + 20'000)};
    const double lineSample = 20'100;
    const double nextLineSample = lineSample + positionNm(1550.5155) - positionNm(1551.3104);

    // Two gaps between neighbouring lines differ by 438 samples or more; a neighbour is trusted within 219,
    // which a trigger delay that is 0.4 % off takes 160 of.
    struct Case {
        const char* name;
        std::optional<double> neighbourOffBy;
        std::optional<float> correction;
    };
    for (const Case& c : {Case{"without the neighbour", std::nullopt, 100.0F},
                          Case{"with the neighbour in its place", 0.0, 100.0F},
                          Case{"with the neighbour a little off", 160.0, 100.0F},
                          Case{"with the neighbour as a wrong line puts it", 440.0, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        std::vector<float> gasCell(80'000);
        for (std::size_t i = 0; i < gasCell.size(); ++i) {
            const auto dip = [&](double centre) { return 4000 / (1 + std::pow((i - centre) / 400, 2)); };
            const double neighbour = c.neighbourOffBy ? dip(nextLineSample + *c.neighbourOffBy) : 0;
            gasCell[i] = static_cast<float>(8000 - dip(lineSample) - neighbour);
        }
        const auto correction = wyx::calibrateWL(gasCell, segment);
        ASSERT_EQ(correction.has_value(), c.correction.has_value());
        // Positions of this size are floats 8 apart, and the search starts on a whole sample.
        if (correction) {
            EXPECT_NEAR(*correction, *c.correction, 5);
        }
    }
}

TEST(WavelengthCal, IsCorrectedWithTheInterferometricDecimation)
{
    prepareInstrument();
    SetInterferometricDeciFactor(2);
    require(setWlRefType(WYX_WL_REF_HCN));
    for (const float startNm : {1526.5F, 1545.0F, 1562.0F}) {
        for (const wyx::ChannelMask channels : {0xFF, 0x23}) {
            SCOPED_TRACE(kv::toText(startNm, " nm, channels ", channels));
            wyx::AcquiredScan acquired{};
            ASSERT_TRUE(succeeds(kv::guarded([&] { acquired = acquire(startNm, 0.1, channels); })));
            EXPECT_FALSE(acquired.calibrationFailed);
            EXPECT_NEAR(trueWavelengthNm(acquired.scanOffset), startNm, placedWithinNm);
        }
    }
}

} // namespace
