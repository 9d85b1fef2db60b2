/*
 * Compares spot scans, which yield a short window of the trace, with the matching stretch of a
 * full scan of the same simulated fibre, and checks what a refused or failed spot scan leaves
 * behind. A test sets the simulator up with prepareToScan, then adjusts flags or the profile, then
 * scans; slot 0 takes the spot scan and slot 1 the full one. The simulator, its journal, the
 * profile and the two result flags are shared state, so a result must be read before the next scan
 * overwrites it.
 */
#include "instrument/control/profile/ProfileRecord.hpp"
#include "tests/instrument/measurement/Scanning.hpp"

#include <wyx/settings.h>
#include <wyx/spot_scan.h>

#include <complex>

namespace {

using namespace test;
using namespace testing;

constexpr std::uint32_t samples = 131072;
constexpr float startNm = 1550;
constexpr float spanNm = 2.6F;
constexpr float reflectorM = 12;
const sim::Fibre reflector{
    .reflections = {{.positionM = reflectorM, .returnLossDb = -30, .polarisation = {0.5}}}};

wyx::ZyrMeas& record(std::uint8_t slot = 0)
{
    return *wyx::getZyrMeas(slot);
}

std::uint8_t wavelengthCalFailed;
std::uint8_t overflow;

// The default centre is 0.1 m beyond the reflector, so the peak lies off the window's middle. The
// status is returned unchecked because several tests expect a failure.
int scanSpot(float positionM = reflectorM + 0.1F, std::uint8_t keepSetup = 0, float widthNm = spanNm)
{
    return ZYR_SpotScan(keepSetup, 0, WYX_REFLECTION, startNm, startNm + widthNm, positionM, WYX_UNIT_M, 0,
                        &wavelengthCalFailed, &overflow);
}

/// By how much the spot scan's points differ from those of a full scan, against their power, in dB. The two
/// sweeps may differ by one phase.
double differenceFromFullScanDb()
{
    require(scanSpot());
    require(acqZyrMeas_sgl(1, startNm, startNm + spanNm, WYX_REFLECTION, WYX_ACQUIRE_STANDARD,
                           &wavelengthCalFailed, &overflow));
    const wyx::Traces spot = record().traces();
    // The strongest peaks line the traces up: with peaks at points 700 and 46000, the stretch
    // would start at 45300 and take as many points as the spot scan has.
    const wyx::Traces full = record(1).traces().slice(
        {strongestPeak(record(1)).index - strongestPeak(record()).index, record().pointCount()});

    const auto valueOf = [](const wyx::Trace& trace, std::size_t i) {
        return std::complex<double>(trace.real[i], trace.imag[i]);
    };
    double power = 0;
    std::complex<double> overlap;
    for (std::size_t i = 0; i < spot.size(); ++i) {
        power += double{spot.power(i)} + full.power(i);
        overlap += valueOf(spot.s, i) * std::conj(valueOf(full.s, i)) +
                   valueOf(spot.p, i) * std::conj(valueOf(full.p, i));
    }
    // This is the least of |a - b·phase|² over all phases, divided by the mean power of the two.
    // Equal traces give overlap = power / 2, hence 2 - 2 = 0 or minus infinity in dB; unrelated
    // ones give 2, or +3 dB.
    return 10 * std::log10(2 - 4 * std::abs(overlap) / power);
}

struct Variant {
    const char* name;
    sim::Setup setup;
    bool window = false;
    std::uint8_t gainIndex = 0;
};

class SpotScanOf : public TestWithParam<Variant> {};

TEST_P(SpotScanOf, IsAStretchOfTheFullScan)
{
    sim::Setup setup = GetParam().setup;
    setup.fibre = reflector;
    setup.optics.p.slopePerNm = 0.05;
    prepareToScan(setup);
    setFreqFilterFlag(GetParam().window);
    setGainVectIndex(GetParam().gainIndex);

    // The signal processor's filter blurs the ends of the sweep, which are one point in 2048.
    EXPECT_LT(differenceFromFullScanDb(), -10 * std::log10(2048));

    const wyx::MeasHeader& header = record().header;
    // The tolerance is one point of the full scan: 400 ns / 131072 at about 0.1 m per ns.
    EXPECT_NEAR(strongestPeak(record()).positionM, strongestPeak(record(1)).positionM, 3.05e-4);
    // The product is the swept band, 131072 / 400 = 327.68 GHz, which must hold however few values
    // the record keeps.
    EXPECT_NEAR(header.frequencyStepGhz * record().valueCount(), samples / 400.0, 1e-6);
    EXPECT_EQ(header.frequencyWindowApplied, GetParam().window);
    EXPECT_EQ(header.gainDb, record(1).header.gainDb);
}

INSTANTIATE_TEST_SUITE_P(, SpotScanOf,
                         Values(Variant{"ThePlainInstrument", {}},
                                Variant{"AnOlderFpga", {.fpgaVersion = {3, 1, 3}}},
                                Variant{"AWindowAndGain", {}, true, 1},
                                Variant{"Dispersion", {.optics = {.dispersionFsPerGhz = 400}}},
                                Variant{"ARollOff", {.eeprom = {{"StdAmp0", "1"}, {"StdAmp1", "5"}}}}),
                         [](const auto& variant) { return variant.param.name; });

TEST(SpotScan, CorrectsThePhaseNoise)
{
    prepareToScan({.laser = {.frequencyNoiseMhz = 0.3, .noiseSpreadNs = 1},
                   .fibre = reflector,
                   .eeprom = {{"sfCoeff1", "10"}}});
    setFreqFilterFlag(1);
    const auto skirtDb = [](std::uint8_t sensing) {
        SetSensingFlag(sensing);
        require(scanSpot());
        const double lobe = std::pow(10, strongestPeak(record(), 5).powerDb / 10);
        // The wider sum includes the lobe, hence the - 1: a total of 1.07 lobes means a skirt of
        // 0.07, or -11.5 dB.
        return 10 * std::log10(std::pow(10, strongestPeak(record(), 500).powerDb / 10) / lobe - 1);
    };
    // At 142 ns the noise is 0.27 rad. What the correction leaves is of second order.
    EXPECT_NEAR(skirtDb(1), 20 * std::log10(0.27), 1);
    EXPECT_LT(skirtDb(0), 20 * std::log10(0.27) - 11);
}

TEST(SpotScan, ReportsThatTheSignalProcessorClipsBeforeTheConverter)
{
    prepareToScan(
        {.fibre = {.reflections = {{.positionM = reflectorM, .returnLossDb = -17, .polarisation = {0}}}}});
    require(scanSpot());
    // The flag is set although this register still reads 0, so the overflow result must not rest
    // on the register alone.
    EXPECT_EQ(sim::peekRegister(0x4132), 0U);
    EXPECT_EQ(overflow, 1);
}

TEST(SpotScan, RefusesAWindowOutsideTheTraceOrTooNearTheStartOfTheSweep)
{
    prepareToScan();
    // The trace reaches from -2.198 m to 17.788 m, and the window 0.312 m to either side.
    EXPECT_TRUE(succeeds(scanSpot(-1.88F)));
    EXPECT_TRUE(succeeds(scanSpot(17.47F)));
    sim::clearJournal();
    // The limits are tight: -1.88 - 0.312 = -2.192 is still inside, -1.89 gives -2.202 and is
    // outside; at the far end 17.782 passes and 17.792 doesn't. NAN must be refused too, though it
    // compares false with both limits.
    for (const float positionM : {-1.89F, 17.48F, -1e9F, 1e30F, NAN}) {
        EXPECT_TRUE(failsWith(scanSpot(positionM, 1), -3, HasSubstr("does not lie within the trace")))
            << positionM;
        EXPECT_FALSE(record().isLoaded());
    }
    EXPECT_TRUE(failsWith(scanSpot(5, 0, 0.02F), -3, HasSubstr("too short")));
    // The journal was cleared before the refusals, so this shows that they come before anything is
    // sent to the laser.
    EXPECT_THAT(sim::journal().laserTexts, IsEmpty());
    EXPECT_TRUE(failsWith(
        ZYR_SpotScan(0, 6, WYX_REFLECTION, 1550, 1551, 5, WYX_UNIT_M, 0, &wavelengthCalFailed, &overflow), -2,
        HasSubstr("no measurement loaded")));

    // At 1550 nm, 0.03 nm is about 3.74 GHz, which at 400 samples per GHz makes the 1500.
    wyx::profile().daqExtensionNm = 0.03F; // 1500 samples
    EXPECT_TRUE(failsWith(scanSpot(), -3, HasSubstr("needs 1960")));
    EXPECT_FALSE(record().isLoaded());
}

TEST(SpotScan, KeepsTheDescriptorOnRequestButNeverHalfAMeasurement)
{
    prepareToScan({.fibre = reflector});
    constexpr float widthNm = 0.33F;

    // An instrument that doesn't tell its version is not taken for an old one, with half the gain.
    sim::failTransfer(0, sim::Fault::error);
    EXPECT_NE(scanSpot(reflectorM, 0, widthNm), 0);

    // Set after the failed scan and just before the one that keeps it, so that no earlier scan can
    // have touched it.
    record().header.descriptor = "kept";
    require(scanSpot(reflectorM, 1, widthNm));
    EXPECT_EQ(record().header.descriptor, "kept");
    EXPECT_NEAR(strongestPeak(record(), 50).powerDb, -30, 0.1);
    sim::clearJournal();
    require(scanSpot(reflectorM, 0, widthNm));
    EXPECT_EQ(record().header.descriptor, "");

    // The last read-out is that of P, when S has already been written.
    constexpr std::uint8_t readOut = 0x0D;
    // The journal holds just the preceding scan, so this counts the read-outs of one scan. Letting
    // all but one of them through makes the last one fail.
    const auto readOuts = std::ranges::count(sim::journal().commands, readOut, &sim::Command::code);
    sim::failCommand(readOut, sim::usbTimeOutStatus, static_cast<std::size_t>(readOuts) - 1);
    sim::clearJournal();
    EXPECT_TRUE(failsWith(scanSpot(reflectorM, 1, widthNm), -1, HasSubstr("DDR2 transfer failed")));
    // The request to keep the setup must not keep the record loaded once part of its data is new.
    EXPECT_FALSE(record().isLoaded());
    EXPECT_EQ(takeCommands().back(), "laser") << "the laser is reset";
}

} // namespace
