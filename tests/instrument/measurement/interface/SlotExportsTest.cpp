/*
 * Checks the exports that describe, copy, empty and resample a stored trace, addressed by slot
 * number and without an instrument. A test binds small storage to the slots, loads a trace of
 * known spacing, and writes samples or header fields straight into the record before it calls the
 * exports. Those calls and wyx::getZyrMeas work on the same records, so a reference taken at
 * loading also shows the results of a call that works in place. Expected figures follow from the
 * number of points, their spacing and the index of zero delay.
 */
#include "instrument/MeasurementSettings.hpp"
#include "tests/instrument/measurement/Scanning.hpp"
#include "tests/instrument/measurement/SmallSlots.hpp"

#include <wyx/curves.h>

namespace {

using namespace test;
using testing::HasSubstr;

// Makes the call while it is being constructed and keeps the status with all the outputs, so that
// a test can look at any of them.
struct Params {
    explicit Params(std::uint8_t slot)
        : status(getZyrMeasParams_sgl(slot, &loaded, &startGhz, &stepGhz, &values, &originNs, &stepNs, &type,
                                      &groupIndex, &windowed, gain, acquired, fileName, descriptor,
                                      calibrated))
    {
    }

    std::uint8_t loaded = 9, type = 9, windowed = 9;
    std::uint32_t values = 9;
    float startGhz = 0, stepGhz = 0, originNs = 0, stepNs = 0, groupIndex = 0;
    char gain[512]{}, acquired[512]{}, fileName[512]{}, descriptor[512]{}, calibrated[512]{};
    // Must stay the last member. Members are initialised in the order of declaration, and the call
    // that yields the status writes to the others; declared earlier, its results would be
    // overwritten by their initialisers.
    int status;
};

TEST(SlotExports, ACopyCarriesTheWholeMeasurementAndEmptyingLeavesNone)
{
    bindSmallSlots(64);
    // 16 points at 0.5 ns with zero delay at point 4 put the origin at -4 * 0.5 = -2 ns. They hold
    // 32 values, which makes the frequency step 1 / (32 * 0.5) = 0.0625 GHz.
    wyx::ZyrMeas& record = loadDarkTrace(1, 16, 0.5, 4);
    record.traces().p.imag[15] = 7;
    record.header.gainDb = 12;
    record.header.sweepRate = 70;
    record.header.fileName = "link.bin";
    record.header.softwareName = wyx::CarriedText("a long name");
    // The third field is the day of the week and the fourth the day of the month, hence 3/14/2024
    // in the text below.
    record.header.acquisitionTime = {2024, 3, 4, 14, 9, 6, 53, 0};
    const float coefficients[] = {1, 2, 3, 4, 5};
    // The count has to be exactly 5; with 4, the call refuses and stores nothing that the later
    // check would accept.
    EXPECT_EQ(setTempStrainCoefficients_sgl(1, coefficients, coefficients, 4), -3);
    EXPECT_EQ(setTempStrainCoefficients_sgl(1, coefficients, coefficients, 5), 0);
    // The descriptor is cut to 199 characters, which the copy is expected to show.
    EXPECT_EQ(updateZyrMeasParams(1, 1.25F, std::string(300, 'x').c_str()), 0);

    ASSERT_TRUE(succeeds(copyTrace(1, 3)));
    // Emptying the source before the copy is read shows that the copy has samples and header of
    // its own.
    ASSERT_TRUE(succeeds(emptyTrace(1)));
    const Params copy(3);
    EXPECT_EQ(std::tuple(copy.status, copy.loaded, copy.values, copy.type, copy.windowed),
              std::tuple(0, 1, 32U, 0, 0));
    EXPECT_EQ(std::tuple(copy.startGhz, copy.stepGhz, copy.originNs, copy.stepNs, copy.groupIndex),
              std::tuple(193500, 0.0625, -2, 0.5, 1.25));
    EXPECT_EQ((Texts{copy.gain, copy.acquired, copy.fileName, copy.descriptor, copy.calibrated}),
              (Texts{"12 dB", "3/14/2024  09:06:53", "link.bin", std::string(199, 'x'),
                     "Calibration date unknown"}));
    EXPECT_EQ(wyx::getZyrMeas(3)->traces().p.imag[15], 7);

    float temperature[5], strain[5], rate = 0;
    std::uint32_t count = 0;
    std::uint8_t loaded = 0;
    // One size is passed for both buffers, so they must be equally long. Seven bytes hold six
    // characters and the terminator, which cuts the name to "a long".
    char name[7], version[7];
    EXPECT_EQ(getTempStrainCoefficients_sgl(3, temperature, strain, &count), 0);
    EXPECT_THAT(strain, testing::ElementsAreArray(coefficients));
    EXPECT_EQ(getZyrMeasSweepRate(3, &loaded, &rate), 0);
    EXPECT_EQ(rate, 70);
    EXPECT_EQ(getZyrMeasSoftwareStrings(3, name, version, sizeof name), 0);
    EXPECT_STREQ(name, "a long");

    setZyrMeasGroupIndex(1.75F);
    EXPECT_EQ(Params(3).groupIndex, 1.75F);
    // The emptied slot answers with success and says that nothing is loaded. Its group index is
    // 1.5, not the 1.25 it had nor the 1.75 just set.
    const Params emptied(1);
    EXPECT_EQ(std::tuple(emptied.status, emptied.loaded, emptied.groupIndex), std::tuple(0, 0, 1.5));
    EXPECT_STREQ(emptied.gain, "Gain not known");
}

TEST(SlotExports, RefuseSlotsThatHaveNoStorage)
{
    // Before storage is bound, even slot 0 is refused, and with another code than a slot beyond
    // the bound ones.
    EXPECT_EQ(Params(0).status, -2);
    bindSmallSlots(64);
    loadDarkTrace(0, 16, 0.5);
    float values[5];
    std::uint32_t count = 9;
    std::int32_t index = 0;
    // Slot 5 is the first beyond the storage. The codes differ from export to export, so a caller
    // cannot test for a single value.
    for (const std::uint8_t slot : {5, 6}) {
        EXPECT_EQ(Params(slot).status, -1);
        EXPECT_EQ(updateZyrMeasParams(slot, 1.5F, ""), -3);
        EXPECT_EQ(copyTrace(0, slot), -2);
        EXPECT_EQ(copyTrace(slot, 0), -2);
        EXPECT_EQ(getMaxLength(slot), 0);
        EXPECT_EQ(correctDispersionForYRK(slot), -2);
        EXPECT_TRUE(failsWith(getTimeMinMax(slot, 0, values, values), -2, "No measurement data load"));
        EXPECT_TRUE(failsWith(GetReferenceStartIndex(0, slot, 0, &index), -2, "Trace not loaded"));
        EXPECT_TRUE(failsWith(getTempStrainCoefficients_sgl(slot, values, values, &count), -2,
                              "No measurement data loaded"));
        // Its failure is read from the result, which becomes NaN.
        calcAlignmentFactor(slot, 0, WYX_UNIT_M, 1, values, &count, &count);
        EXPECT_TRUE(std::isnan(values[0]));
    }
    // Slot 0 was the target of a copy from a slot without storage; the refusal must come before
    // the target is emptied.
    EXPECT_EQ(Params(0).loaded, 1);
}

TEST(SlotExports, AnswerInPositionsAlongTheTrace)
{
    // Light covers each metre twice at a group index of 1.5, so a metre takes 2 * 1.5 / c, about
    // 10.007 ns.
    constexpr double nsPerMetre = 3e9 / lightSpeed;
    bindSmallSlots(2048);
    loadDarkTrace(0, 1000, 0.1F, 200); // 100 ns, of which 2 m lie in the instrument
    loadDarkTrace(1, 1000, 0.1F, 300);
    // The answer for slot 0 spans the whole 100 ns, 9.993 m. That for slot 1 leaves out the 300 *
    // 0.1 = 30 ns before zero delay and comes to 6.995 m.
    EXPECT_NEAR(getMaxLength(0), 100 / nsPerMetre, 1e-5);
    EXPECT_NEAR(getMaxLength(1), 70 / nsPerMetre, 1e-5);
    EXPECT_EQ(getMaxLength(2), 0);

    const struct {
        std::uint8_t unit;
        double perMetre;
    } units[] = {
        {WYX_UNIT_NS, nsPerMetre}, {WYX_UNIT_M, 1}, {WYX_UNIT_FT, 1 / 0.3048}, {WYX_UNIT_MM, 1000}, {9, 1}};
    for (const auto& [unit, perMetre] : units) {
        float minimum = 0;
        float maximum = 0;
        EXPECT_EQ(getTimeMinMax(0, unit, &minimum, &maximum), 0);
        // The minimum is 1 m in whatever unit is asked for, so dividing by the unit's size leaves
        // 1.
        EXPECT_NEAR(minimum / perMetre, 1, 1e-6);
        EXPECT_NEAR(maximum / perMetre, 100 / nsPerMetre, 1e-5);
    }

    std::int32_t index = 0;
    // A trace compared with itself must give back the same index at every point; one truncated
    // product would be off by one.
    for (std::uint32_t point = 0; point < 1000; ++point) {
        ASSERT_EQ(GetReferenceStartIndex(0, 0, point, &index), 0);
        ASSERT_EQ(index, point);
    }
    // Point 7 of slot 0 lies at 0.7 - 20 = -19.3 ns. From an origin of -30.05 ns that is 10.75 ns,
    // or 107.5 points, and the answer is 107.
    wyx::getZyrMeas(1)->header.timeOriginNs = -30.05;
    EXPECT_EQ(GetReferenceStartIndex(0, 1, 7, &index), 0);
    EXPECT_EQ(index, 107);

    // The limit replaces the 9.993 m of before.
    wyx::setMaxExtendedLength(4);
    EXPECT_EQ(getMaxLength(0), 4);
}

TEST(CorrectDispersionForYRK, KeepsAReflectionAtItsDelayOnTheGridOfTheBand)
{
    // 4096 points of 0.16 ps are a spectrum of 6250 GHz, here with the band in its middle.
    bindSmallSlots(8192);
    wyx::ZyrMeas& record = loadDarkTrace(0, 4096, 0.00016, 1001);
    record.header.startFrequencyGhz = 193828 + 3125;
    record.traces().s.real[2000] = 1;
    record.traces().p.imag[2000] = 0.5F;
    const double positionM = strongestPeak(record).positionM;

    ASSERT_TRUE(succeeds(correctDispersionForYRK(0)));
    // The time span stays while the spacing grows from 0.16 to 0.2 ps, which is 1 / 5000 GHz: 4096
    // * 0.8 = 3276.8 points, rounded up. Zero delay moves to 1001 * 0.8 = 800.8, truncated to 800.
    EXPECT_EQ(record.pointCount(), 3277U);
    EXPECT_EQ(record.header.startFrequencyGhz, 193828 + 2500);
    EXPECT_EQ(record.header.timeStep(), 0.0002F);
    EXPECT_EQ(record.header.zeroDelayIndex, 800);
    // A quadratic phase of 120 rad spreads it over 19 points to each side.
    const Peak peak = strongestPeak(record);
    EXPECT_NEAR(peak.positionM, positionM, 20 * 0.0002 * 0.1);
    // The amplitudes 1 in S and 0.5 in P make a power of 1 + 0.25. Both must be treated alike, so
    // their power ratio stays 4.
    EXPECT_NEAR(peak.powerDb, 10 * std::log10(1.25), 0.1);
    EXPECT_NEAR(record.traces().s.power(peak.index) / record.traces().p.power(peak.index), 4, 1e-3);

    // The band's 5000 GHz are the whole spectrum of the new trace, as in a scan of it.
    const wyx::MeasHeader& header = record.header;
    EXPECT_NEAR(record.valueCount() * header.frequencyStepGhz * header.timeStepNs, 1, 1e-6);
    EXPECT_NEAR(record.getStopFrequency(), 193828 - 2500, 0.1);

    // 256 bins of 19.53 GHz; the dispersion that is left tilts the delay across them, but keeps its mean.
    const WyxSampleRange stretch{1500, 200};
    std::vector<float> axis(256), delay(256);
    std::uint32_t points = 0;
    ASSERT_TRUE(succeeds(calcZyrXaxis_sgl(0, WYX_SPECTRUM_GROUP_DELAY, 0, WYX_DOMAIN_FREQUENCY, WYX_UNIT_GHZ,
                                          &stretch, axis.data(), &points)));
    ASSERT_EQ(points, 256U);
    EXPECT_EQ(axis[0], 193828 + 2500);
    EXPECT_NEAR(axis[0] - axis[255], 5000.0 * 255 / 256, 0.05);

    // The call takes the range through a pointer that is not const, so it gets a copy.
    WyxSampleRange range = stretch;
    float xStep = 0, meanNs = 0;
    std::uint32_t subCurves = 0, meanValid = 0;
    ASSERT_TRUE(
        succeeds(ZYR_CalcCurves_sgl(0, WYX_SPECTRUM_GROUP_DELAY, WYX_DOMAIN_FREQUENCY, &range, 0, 0,
                                    delay.data(), &xStep, &subCurves, &points, &meanNs, &meanValid, 0)));
    EXPECT_NEAR(xStep, axis[0] - axis[1], 1e-3);
    EXPECT_NEAR(meanNs, 2000 * 0.00016 - 1001 * 0.00016, 0.0002); // within the truncation of zero delay
}

TEST(CorrectDispersionForYRK, LeavesAMeasurementThatItCannotResampleAsItWas)
{
    bindSmallSlots(8192);
    EXPECT_TRUE(failsWith(correctDispersionForYRK(0), -2, "S and P data not loaded"));

    wyx::ZyrMeas& record = loadDarkTrace(0, 4096, 0.0016);
    record.traces().s.real[2000] = 1;
    // The trace lasts 4096 * 0.0016 = 6.55 ns, which at 0.2 ps would need 32768 points, far more
    // than was bound.
    EXPECT_TRUE(failsWith(correctDispersionForYRK(0), -2, HasSubstr("does not fit the storage")));
    // A spectrum of 625 GHz from 230000 GHz down ends above the band. The storage is still too
    // small, so the band has to be checked first.
    record.header.startFrequencyGhz = 230000;
    EXPECT_TRUE(failsWith(correctDispersionForYRK(0), -1, HasSubstr("outside the measured spectrum")));

    // These 5000 GHz end 500 GHz early, so every delay would come out a tenth too short.
    record.header.startFrequencyGhz = 193828 + 3000;
    record.header.timeStepNs = 0.0002;
    EXPECT_TRUE(failsWith(correctDispersionForYRK(0), -2, HasSubstr("does not reach down to 191328 GHz")));
    // The refusals must come before the first write, since the correction works in place.
    EXPECT_EQ(record.pointCount(), 4096U);
    EXPECT_EQ(record.traces().s.real[2000], 1);

    // Now the spectrum covers exactly the band, from 196328 down to 191328 GHz, and that is
    // enough.
    record.header.startFrequencyGhz = 193828 + 2500;
    EXPECT_TRUE(succeeds(correctDispersionForYRK(0)));
}

} // namespace
