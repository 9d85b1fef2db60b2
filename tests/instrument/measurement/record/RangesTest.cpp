/*
 * Checks the sweep ranges that are derived from the instrument's profile, and the calibration
 * record that limits where a sweep may lie. The profile and the record are shared state: configure
 * fills the profile, and ZyrDeci_Init and setCalParameters then work out their lists and point
 * counts from it, so it has to be called before them. Expected wavelengths come from after, a
 * separate calculation in optical frequency, and not from the code under test. The last test
 * covers the calibration curves, which live in the raw data storage and vanish when that is
 * created anew.
 */
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/Decimation.hpp"
#include "tests/support/Failures.hpp"

#include <wyx/storage.h>

namespace {

using namespace test;
using namespace testing;
using namespace wyx;

constexpr std::uint32_t mega = 1 << 20;
// The speed of light, 299792458 m/s, has the same digits in nm times GHz, because the factors of
// 10^9 cancel. Dividing it by a wavelength in nm gives GHz.
constexpr double lightNmGhz = 299792458;

// Sets up a laser from 1520 to 1620 nm. The extension of 2 nm is kept free at both ends, so the
// tests below find sweeps limited to 1522 and 1618 nm. Fast sweeps start at 1535 nm at the
// earliest.
void configure(float triggerDelayNs, std::uint32_t maxPoints)
{
    ProfileRecord& record = profile();
    record.actualTriggerDelayNs = triggerDelayNs;
    record.maxRawMeasCount = maxPoints;
    record.rawScanSize = maxPoints;
    record.startNm = 1520;
    record.endNm = 1620;
    record.rangeNm = 90;
    record.daqExtensionNm = 2;
    record.fastStartNm = 1535;
}

/// Where a sweep ends after so many samples of a 400 ns trigger.
double after(double startNm, double samples)
{
    // A sample is 1/400 GHz, so the step is even in frequency and not in wavelength. From 1550 nm,
    // 2M samples take 5242.88 GHz off 193414.49 GHz and end near 1593.19 nm. Negative counts lead
    // to shorter wavelengths.
    return lightNmGhz / (lightNmGhz / startNm - samples / 400);
}

std::vector<std::uint32_t> pointCounts(std::uint32_t index)
{
    std::vector<std::uint32_t> counts;
    for (const DeciRange& range : deciEntry(index)->ranges)
        counts.push_back(range.pointCount);
    return counts;
}

TEST(Decimation, ALongDelayGivesTwoLevels)
{
    configure(800, 8 * mega);
    ASSERT_TRUE(succeeds(ZyrDeci_Init()));

    std::array<float, WYX_MAX_DECI_RANGES> values{};
    std::uint32_t count = 0;
    ZyrDeci_GetLengthRanges_sgl(values.data(), &count);
    EXPECT_THAT(std::span(values).first(count), ElementsAre(30, 10));
    EXPECT_EQ(ZyrDeci_FindByDecimation(2), 1);
    // No level decimates by 4, and the answer is then the number of levels, one past the last
    // index.
    EXPECT_EQ(ZyrDeci_FindByDecimation(4), 2);
    EXPECT_EQ(deciEntry(0)->registerValue, 0x12);
    EXPECT_EQ(deciEntry(1)->registerValue, 0x10);

    // Decimated, 4M points span 89 nm already, so the 8M range is dropped.
    EXPECT_THAT(pointCounts(0), ElementsAre(2 * mega, 4 * mega, 8 * mega));
    EXPECT_THAT(pointCounts(1), ElementsAre(mega, 2 * mega, 4 * mega));
    EXPECT_THAT(deciEntry(0)->ranges[1], FieldsAre(_, _, _, 5, 4 * mega, 2));

    std::uint8_t factor = 0;
    ASSERT_TRUE(succeeds(ZyrDeci_GetLengthParameters_sgl(1, values.data(), &count, &factor)));
    EXPECT_EQ(factor, 2);
    // The value halves whenever the points double, in step with the counts of 1M, 2M and 4M above.
    EXPECT_THAT(std::span(values).first(count), Pointwise(FloatNear(0.001F), {38.121F, 19.060F, 9.530F}));

    float spanNm = 0, delayNs = 0, rangeFactor = 0;
    std::uint8_t slots = 0;
    const auto getRange = [&](std::uint32_t index, std::uint8_t range) {
        return ZyrDeci_GetResParameters_sgl(index, range, &spanNm, &slots, &delayNs, &count, &rangeFactor);
    };
    ASSERT_TRUE(succeeds(getRange(0, 2)));
    // At a delay of 800 ns, 8M points cover as much as 4M do at the 400 ns that after assumes.
    EXPECT_NEAR(spanNm, after(1550, 4 * mega) - 1550, 1e-4);
    EXPECT_THAT(std::tuple(slots, delayNs, count, rangeFactor), FieldsAre(4, 800, 8 * mega, 1));
    EXPECT_EQ(getRange(0, 3), -3);
    EXPECT_EQ(getRange(2, 0), -3);
    EXPECT_EQ(ZyrDeci_GetLengthParameters_sgl(2, values.data(), &count, &factor), -3);

    // The smaller setup leaves one level with a single range, so the second level of the first
    // setup has to be cleared and not just left over.
    configure(400, mega);
    ASSERT_TRUE(succeeds(ZyrDeci_Init()));
    EXPECT_THAT(pointCounts(0), ElementsAre(mega));
    EXPECT_FALSE(deciEntry(1)->isFilled());
    EXPECT_EQ(deciEntry(6), nullptr);
}

TEST(RangeLists, KeepToTheirTenEntriesAndSurviveAMissingConfiguration)
{
    // This part needs a profile that configure hasn't touched. Empty lists are then a success and
    // not an error.
    EXPECT_TRUE(succeeds(ZyrDeci_Init()));
    EXPECT_FALSE(deciEntry(0)->isFilled());
    EXPECT_TRUE(succeeds(calcCalLimits(1)));
    EXPECT_EQ(getRangeSelectionIndex(1), 0);

    configure(1, 8 * mega);
    // A band of 100000 nm no longer cuts the lists short, which puts their limit of ten entries to
    // the test.
    profile().rangeNm = 1e5;
    ASSERT_TRUE(succeeds(ZyrDeci_Init()));
    ASSERT_TRUE(succeeds(calcCalLimits(1)));
    EXPECT_THAT(pointCounts(0), SizeIs(AllOf(Ge(9), Le(10))));
    EXPECT_THAT(calRecord().spansNm, SizeIs(10));
}

TEST(CalRange, ReportsWhatWasSet)
{
    configure(400, 4 * mega);
    profile().minRangeNm = 15;
    bindCalRecord();
    ASSERT_TRUE(succeeds(setCalParameters(1530, 1570, 7, 8, WYX_TRANSMISSION, 0, 1)));
    ASSERT_TRUE(succeeds(setCalParameters(1500, 1580, 0, 0, 0, 0, 2)));
    // The third number is the day of the week, as in the Windows SYSTEMTIME, so the date is 14
    // March and not the 4th.
    calRecord().time = {2024, 3, 4, 14, 9, 6, 53, 0};

    std::vector<float> parameters;
    for (int index = 0; index <= 12; ++index)
        parameters.push_back(getCalParam(index, 1));
    // The 40 nm need about 1.9M samples, which become 2M. The centre is the middle in frequency, 2
    // * 1530 * 1570 / 3100 = 1549.7419, and not 1550. 1522 is the laser's start with its
    // extension, and index 12 has no parameter, hence -1.
    EXPECT_THAT(parameters,
                ElementsAre(1530, 2 * mega, 7, 1, 8, 1, 1, 1000, 1522, FloatEq(1549.7419F), 1570, 40, -1));
    EXPECT_EQ(getCalParam(WYX_CAL_PARAMETER_7, 0), 4);

    float startNm = 0, lengthNs = 0, baseNm = 0, reserved = 1, centreNm = 0;
    std::uint32_t p2 = 0, p4 = 0, p6 = 0, p7 = 0, count = 0;
    std::uint8_t type = 0;
    std::array<float, WYX_MAX_CAL_RANGES> spans{};
    char date[WYX_DATE_TEXT_BYTES];
    ASSERT_TRUE(succeeds(getCalParameters_sgl(&startNm, &p2, &lengthNs, &p4, &baseNm, spans.data(), &count,
                                              &p6, &p7, &type, nullptr, 1, date, &reserved, &centreNm)));
    EXPECT_THAT(std::tuple(startNm, p2, lengthNs, p4, baseNm, p6, p7, type, reserved, centreNm),
                FieldsAre(1530, 7, 1, 8, 1522, 1, 1000, 1, 0, FloatEq(1549.7419F)));
    EXPECT_STREQ(date, "3/14/2024  09:06:53");
    ASSERT_EQ(count, 3);
    EXPECT_NEAR(spans[1], after(1550, 2 * mega) - 1550, 1e-4);

    EXPECT_EQ(getRangeSelectionIndex(1), 1);
    profile().sweepMode = 1;
    EXPECT_EQ(getRangeSelectionIndex(1), 0);
    setCalParameters(1530, 1540, 0, 0, 0, 0, 1);
    EXPECT_EQ(getRangeSelectionIndex(1), 0);

    for (int index = 0; index <= 10; ++index)
        setCalParam(index, static_cast<float>(index) + 20.5F, 2);
    for (int index = 0; index <= 10; ++index)
        parameters[index] = getCalParam(index, 2);
    // Six of the parameters are kept as whole numbers, so 21.5 comes back as 21, while 23.5 keeps
    // its half. The last one can't be set this way and still holds the 1580 from setCalParameters.
    EXPECT_THAT(std::span(parameters).first(11),
                ElementsAre(20.5, 21, 22, 23.5, 24, 25, 26, 27, 28.5, _, 1580));
}

TEST(CalRange, FitsASweepIntoItsBand)
{
    // A span of 10 nm rounds to half a mega of samples; the calibrated 40 nm round to 2M, and so past 1570.
    constexpr double points = mega / 2;
    configure(400, 4 * mega);
    setCalParameters(1530, 1570, 1, 1, 0, 0, 1);
    // Near 1572.06 nm, because the calibrated sweep was rounded up to 2M samples. A sweep that is
    // too high is pushed back against this end, while the end it reports stops at 1570.
    const double calibratedEndNm = after(1530, 2 * mega);
    const struct {
        const char* name;
        float wavelengthNm;
        std::uint8_t isStart, useRecord, selector, sweepMode;
        double coercedNm, startNm, endNm;
    } cases[] = {
        {"centre", 1550, 0, 1, 1, 0, 1550, after(1550, -points / 2), after(1550, points / 2)},
        {"start", 1540, 1, 1, 1, 0, 1540, 1540, after(1540, points)},
        {"start below", 1400, 1, 1, 1, 0, 1530, 1530, after(1530, points)},
        {"centre too low", 1531, 0, 1, 1, 0, after(1530, points / 2), 1530, after(1530, points)},
        {"centre too high", 1569, 0, 1, 1, 0, after(calibratedEndNm, -points / 2),
         after(calibratedEndNm, -points), 1570},
        {"fast", 1530, 1, 1, 1, 1, 1535, 1535, after(1535, points)},
        {"laser's start", 1500, 1, 0, 1, 0, 1522, 1522, after(1522, points)},
        {"laser's end", 1617, 0, 0, 1, 0, after(1618, -points / 2), after(1618, -points), 1618},
        {"calibrated end", 1617, 0, 0, 2, 0, after(1570, -points / 2), after(1570, -points), 1570},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode belongs to the shared profile, so each case sets its own and the fast one
        // doesn't affect those behind it.
        profile().sweepMode = c.sweepMode;
        float coercedNm = 0, startNm = 0, endNm = 0;
        ASSERT_TRUE(succeeds(coerceWL_ZYR_sgl(c.wavelengthNm, c.isStart, 10, c.useRecord, &coercedNm,
                                              &startNm, &endNm, c.selector)));
        EXPECT_NEAR(coercedNm, c.coercedNm, 1e-4);
        EXPECT_NEAR(startNm, c.startNm, 1e-4);
        EXPECT_NEAR(endNm, c.endNm, 1e-4);
    }
}

TEST(CalRange, CurvesEndWithTheirStorage)
{
    configure(400, 400);
    ASSERT_TRUE(succeeds(CreateRawDataStorageZYR(6, 1, 0)));
    ASSERT_EQ(calCurveCapacity(), 4);
    EXPECT_EQ(calCurves().size(), 0);

    setCalCurves(std::vector<float>{1, 2}, std::vector<float>{3, 4});
    // One value more than the capacity of 4. The refusal has to come before anything is copied, as
    // the earlier curves must still be there.
    const std::vector<float> tooLong(5);
    EXPECT_EQ(kv::guarded([&] { setCalCurves(tooLong, tooLong); }), -1);
    EXPECT_THAT(calCurves(), FieldsAre(ElementsAre(1, 2), ElementsAre(3, 4)));

    ASSERT_TRUE(succeeds(CreateRawDataStorageZYR(6, 1, 0)));
    EXPECT_EQ(calCurves().size(), 0);
}

} // namespace
