/*
 * Checks the measurement records and the slots that hold them: when a slot can be used, how a
 * trace lies in the raw storage, and what is calculated from it. A record owns no samples but has
 * views into shared storage, so bindSmallSlots comes first and loadDarkTrace then gives a slot its
 * points. Creating or releasing the storage ends every record's hold on it. Errors are thrown
 * inside the library, and kv::guarded turns them into the status codes that the tests compare.
 */
#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/measurement/record/XUnits.hpp"
#include "tests/instrument/measurement/SmallSlots.hpp"
#include "tests/support/Failures.hpp"

#include <cmath>
#include <numeric>

namespace {

using namespace test;
using namespace testing;
using namespace wyx;

constexpr kv::Module here{"test"};
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Reports as a status whether a slot has storage behind it. That is less than being loaded: an
// empty slot passes here and is still refused by loadedRecord.
int lookUp(std::uint8_t slot)
{
    return kv::guarded([&] { boundRecord(here, slot, "nothing there"); });
}

TEST(Slots, TheReferenceFollowsTheSlotCount)
{
    bindSmallSlots(16);
    EXPECT_NE(getZyrMeas(5), nullptr);
    EXPECT_EQ(getZyrMeas(6), nullptr);
    EXPECT_EQ(sensingReferenceSlot(), 4);

    // There are six slots, 0 to 5, and the calibration reference takes the index that equals the
    // trace count. A count of 6 would put it past the end, so it is refused and the reference
    // stays at 5. With a count of 4 it moves to 4.
    EXPECT_TRUE(failsWith(kv::guarded([] { setMaxNumZyrTraces(6); }), -1, "Internal Error."));
    EXPECT_EQ(calibrationReferenceSlot(), 5);

    setMaxNumZyrTraces(4);
    EXPECT_EQ(calibrationReferenceSlot(), 4);
    EXPECT_TRUE(succeeds(lookUp(4)));
    EXPECT_TRUE(failsWith(kv::guarded([] { recordWithArrays(here, 5); }), -2,
                          "No Measurment data loaded for trace 5"));
}

TEST(Slots, ARecordEndsWithItsStorage)
{
    EXPECT_TRUE(failsWith(lookUp(0), -2, "nothing there"));
    bindSmallSlots(16);
    // Slot 5 has a record but bindSmallSlots gives it no storage, and a lookup treats that like no
    // record.
    EXPECT_TRUE(failsWith(lookUp(5), -2, "nothing there"));
    EXPECT_TRUE(failsWith(kv::guarded([] { loadedRecord(here, 0, "empty"); }), -2, "empty"));

    // The configuration of the moment has no say in what fits.
    profile().maxRawMeasCount = 64;
    profile().rawScanSize = 64;
    ZyrMeas& record = loadDarkTrace(0, 8, 1);
    // The slot holds 16 values for each polarisation, the real and imaginary parts of 8 points. 18
    // values would need 9 points and are refused, although the profile now speaks of 64.
    EXPECT_TRUE(failsWith(kv::guarded([&] { record.setValueCount(18); }), -2, HasSubstr("does not fit")));
    EXPECT_EQ(&loadedRecord(here, 0), &record);

    // New storage invalidates the old views. The record has to come out unloaded and with empty
    // traces, so that nothing reads memory that is gone.
    ASSERT_TRUE(succeeds(CreateRawDataStorageZYR(6, 0, 1)));
    EXPECT_TRUE(failsWith(lookUp(0), -2, "nothing there"));
    EXPECT_FALSE(record.isLoaded());
    EXPECT_EQ(record.traces().size(), 0);
    EXPECT_EQ(kv::guarded([&] { record.normaliseWorkViews(1); }), -2);

    // Bound afresh, the record takes its capacity from the storage just created, which was sized
    // by the 64 in the profile.
    record.bindStorage(0);
    EXPECT_EQ(record.capacity(), 64);
    EXPECT_THAT(getTraceSegment(0), Each(1.0F));
    releaseRawDataStorage();
    EXPECT_TRUE(failsWith(lookUp(0), -2, "nothing there"));
}

TEST(ZyrMeas, ViewsLieSideBySideInTheStorage)
{
    bindSmallSlots(16);
    ZyrMeas& record = loadDarkTrace(2, 3, 1);
    const auto offsets = [](const Traces& traces, const float* base) {
        return std::array{traces.s.real.data() - base, traces.s.imag.data() - base,
                          traces.p.real.data() - base, traces.p.imag.data() - base};
    };
    // The imaginary parts follow the three real ones directly, at 3. P begins after the full 16
    // values reserved for S, however few of them are used.
    EXPECT_THAT(offsets(record.traces(), getTraceSegment(2).data()), ElementsAre(0, 3, 16, 19));
    EXPECT_THAT(offsets(record.workViews(8), getRawDataBuffer().data()), ElementsAre(0, 8, 16, 24));
    EXPECT_EQ(record.extraWorkArray(16).data() - getRawDataBuffer().data(), 40);
    EXPECT_EQ(kv::guarded([&] { (void)record.workViews(9); }), -2);
}

TEST(ZyrMeas, ACopyIsIndependentAndAResetTakesTheDefaults)
{
    bindSmallSlots(16);
    ZyrMeas& source = loadDarkTrace(0, 2, 0.5, 7);
    std::iota(source.sArray().begin(), source.sArray().end(), 1.0F);
    std::iota(source.pArray().begin(), source.pArray().end(), 5.0F);
    source.header.fileName = "a.zyr";
    source.header.extraBlock = {1, 2};
    source.header.calibrationTime = {2024, 3};

    ZyrMeas& copy = *getZyrMeas(1);
    // The assignment copies the samples into the target's own storage, so a target without any,
    // such as slot 5, has to refuse.
    copy = source;
    EXPECT_EQ(kv::guarded([&] { *getZyrMeas(5) = source; }), -2);

    const std::array<float, 5> temperature{1, 2, 3, 4, 5};
    // A set has five coefficients, and four are refused without a change to the defaults.
    EXPECT_EQ(setDefaultTempStrainCoefficients_sgl(temperature.data(), temperature.data(), 4), -3);
    ASSERT_TRUE(succeeds(setDefaultTempStrainCoefficients_sgl(temperature.data(), temperature.data(), 5)));
    source.sArray()[0] = 0;
    source.reset();
    EXPECT_FALSE(source.isLoaded());
    EXPECT_EQ(source.header.coefficients.temperature, temperature);
    // A reset clears the year, which marks the time as unset, and leaves the month. The file name
    // and the zero delay index also stay, while the extra block is emptied.
    EXPECT_EQ(source.header.calibrationTime, (kv::SYSTEMTIME{0, 3}));
    EXPECT_EQ(source.header.fileName, "a.zyr");
    EXPECT_EQ(source.header.zeroDelayIndex, 7);
    EXPECT_THAT(source.header.extraBlock, IsEmpty());

    EXPECT_TRUE(copy.isLoaded());
    EXPECT_THAT(copy.sArray(), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(copy.pArray(), ElementsAre(5, 6, 7, 8));
    EXPECT_THAT(copy.header.extraBlock, ElementsAre(1, 2));
    // The copy was made before the defaults changed, so it keeps the old coefficients.
    EXPECT_THAT(copy.header.coefficients.strain, ElementsAre(0, -6.668F, 0, 0, 0));
    EXPECT_EQ(copy.getStopFrequency(), 193498);
}

TEST(ZyrMeas, IndexRangesStayInsideTheTrace)
{
    // 1000 points from -25 ns to 225 ns. A metre is 10.007 ns there and back, which is 40.03 points.
    bindSmallSlots(2048);
    // The step is 0.25 ns and zero delay is at point 100. A position in ns counts twice, there and
    // back, so 5 ns lies 5 * 2 / 0.25 = 40 points on, at 140.
    ZyrMeas& record = loadDarkTrace(0, 1000, 0.25, 100);
    // A start and width of 0 take the trace from a metre before zero delay, 100 - 40 = 60, to its
    // end. Unit 9 doesn't exist and is read as metres. Ranges are clipped to the trace: -20 ns
    // with a width of 10 would be points -60 to 20, which leaves 0 to 20. Negative widths, NaN and
    // starts past the end give an empty range.
    const struct {
        float start, width;
        std::uint8_t unit;
        SampleRange expected;
    } cases[] = {
        {0, 0, WYX_UNIT_M, {60, 940}},
        {5, 10, WYX_UNIT_NS, {140, 80}},
        {2, 3, WYX_UNIT_M, {180, 120}},
        {2, 3, 9, {180, 120}},
        {10, 20, WYX_UNIT_FT, {222, 244}},
        {100, 10, WYX_UNIT_IN, {201, 10}},
        {2000, 3000, WYX_UNIT_MM, {180, 120}},
        {100, 12.5F, WYX_UNIT_NS, {900, 99}},
        {100, 1e30F, WYX_UNIT_NS, {900, 99}},
        {-20, 10, WYX_UNIT_NS, {0, 20}},
        {-20, 500, WYX_UNIT_NS, {0, 1000}},
        {-20, 5, WYX_UNIT_NS, {}},
        {112.5F, 1, WYX_UNIT_NS, {}},
        {1e30F, 1, WYX_UNIT_NS, {}},
        {5, -1, WYX_UNIT_NS, {}},
        {notANumber, 1, WYX_UNIT_NS, {}},
        {-20, notANumber, WYX_UNIT_NS, {}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(record.getIndexRange(c.start, c.width, c.unit),
                    FieldsAre(c.expected.first, c.expected.count))
            << c.start << " over " << c.width << " in unit " << int{c.unit};

    record.header.type = WYX_TRANSMISSION;
    // In transmission the light passes the fibre once, so a metre is 20 points and not 40.
    // Positions in ns stay where they were.
    EXPECT_THAT(record.getIndexRange(2, 3, WYX_UNIT_M), FieldsAre(140, 60));
    EXPECT_THAT(record.getIndexRange(5, 10, WYX_UNIT_NS), FieldsAre(140, 80));

    setMaxExtendedLength(10);
    // The limit of 10 m is 200 points here, counted from the start of the trace. The range begins
    // a metre before zero delay, at 80, and so has 120 points.
    EXPECT_THAT(record.getIndexRange(0, 0, WYX_UNIT_M), FieldsAre(80, 120));
    for (const std::int32_t zeroDelayIndex : {-1, 20}) {
        record.header.zeroDelayIndex = zeroDelayIndex;
        EXPECT_THAT(record.getIndexRange(0, 0, WYX_UNIT_M), FieldsAre(0, 200));
    }
    // A zero delay beyond the trace leaves nothing to select, and neither does a slot that was
    // never loaded.
    record.header.zeroDelayIndex = 5000;
    EXPECT_THAT(record.getIndexRange(0, 0, WYX_UNIT_M), FieldsAre(0, 0));
    EXPECT_THAT(getZyrMeas(1)->getIndexRange(1, 1, WYX_UNIT_M), FieldsAre(0, 0));
}

TEST(XUnits, AnAxisShowsThePositionThatWasAskedFor)
{
    MeasHeader header;
    header.groupIndex = 1.4682F;
    for (const std::uint8_t type : {WYX_REFLECTION, WYX_TRANSMISSION}) {
        header.type = type;
        // The two conversions have to be inverses in each unit and for both types, otherwise a
        // plot's axis would disagree with the position that was entered. The tolerance allows for
        // rounding in single precision.
        for (std::uint8_t unit = 0; unit < timeUnitCount; ++unit)
            EXPECT_NEAR(toDelayNs(10, unit, header) * unitsPerDelayNs(unit, header), 10, 3e-6) << int{unit};
    }
}

TEST(ZyrMeas, FiltersAndNormalisesByItsTimeStep)
{
    bindSmallSlots(16);
    const ZyrMeas& record = loadDarkTrace(0, 8, 0.25);
    std::vector<float> data{0, 0, 0, 4, 0, 0, 0};
    // 0.4 ns is less than two steps of 0.25 ns, so there is nothing to average, and a width of 0
    // switches the filter off. A width of 1 ns averages four points and spreads the 4 into four
    // ones.
    record.applyTimeFilter(data, 0.4F);
    record.applyTimeFilter(data, 0);
    EXPECT_THAT(data, ElementsAre(0, 0, 0, 4, 0, 0, 0));
    record.applyTimeFilter(data, 1);
    EXPECT_THAT(data, ElementsAre(0, 1, 1, 1, 1, 0, 0));

    // A point is 24.98 mm of fibre.
    const Traces views = record.workViews(3);
    for (const std::span<float> view : views.arrays())
        std::ranges::fill(view, 0.5F);
    // Four parts of 0.5 give each point a power of 1. The first two points are divided by their
    // length in mm, and the third has to stay at 1.
    record.normaliseWorkViews(2);
    EXPECT_NEAR(views.power(1), 1 / 24.9827, 1e-6);
    EXPECT_EQ(views.power(2), 1);
}

TEST(ZyrMeas, IntegratesPowerWithAndWithoutEvents)
{
    // 1000 points of -140 dB, of which S has a fifth, from point 200 on.
    bindSmallSlots(4096);
    ZyrMeas& record = loadDarkTrace(0, 2048, 0.25);
    const Traces traces = record.traces();
    // Power is the sum of the squares, so 2e-15 in S and 8e-15 in P make 1e-14, or -140 dB, for
    // each point. A thousand points add 30 dB, which gives the -110 below.
    std::ranges::fill(traces.s.imag, std::sqrt(2e-15F));
    std::ranges::fill(traces.p.real, std::sqrt(8e-15F));
    const RangeLevel scatter = record.calcIntegratedPower(87.5F, WYX_UNIT_NS, 125);
    EXPECT_THAT(scatter.range, FieldsAre(200, 1000));
    EXPECT_NEAR(scatter.db, -110, 1e-4);
    EXPECT_NEAR(record.calcSPRatio(25, WYX_UNIT_NS, 125).db, 6.0206, 1e-4);

    traces.s.real[210] = 1;
    traces.p.imag[700] = 0.1F;
    traces.s.real[199] = 5; // outside
    // The position is the centre: 87.5 less half of 125 is 25 ns, which is point 200. The two
    // events add up to 1.01, or 0.0432 dB. Point 199 would add 25 if the range began one too
    // early.
    EXPECT_NEAR(record.calcIntegratedPower(87.5F, WYX_UNIT_NS, 125).db, 0.0432, 1e-4);

    // The first event is levelled to a mean that the second still raises, and that plateau is no peak.
    const double plateau = 0.01 / 940;
    // An event takes 50 points on either side with it. Around 210 the range's start leaves 60 of
    // them, so the mean comes from the other 940. Around 700 it is 100 points, and the remaining
    // 900 contain the plateau of 60. Their mean is then scaled up to the 1000 points.
    EXPECT_NEAR(record.calcIntegratedPowerRemovingEvents(87.5F, WYX_UNIT_NS, 125).db,
                10 * std::log10(60 * plateau / 900 * 1000), 1e-3);
    // The levelling is done in the record's own samples and not in a copy, and it ends exactly
    // between points 259 and 260.
    EXPECT_NEAR(traces.power(259), plateau, 1e-10);
    EXPECT_NEAR(traces.power(260), 1e-14, 1e-19);
    EXPECT_EQ(traces.s.real[199], 5);

    // A lone reflection 140 dB above the scatter leaves nothing behind.
    traces.s.real[1500] = 1;
    // In single precision 1 + 1e-14 is just 1, so the scatter couldn't be recovered by taking the
    // reflection off a total.
    EXPECT_NEAR(record.calcIntegratedPowerRemovingEvents(187.5F, WYX_UNIT_NS, 125).db, -110, 1e-4);
    // The range lies past the trace and is empty. No power at all is reported as minus infinity
    // and not as an error.
    EXPECT_EQ(record.calcIntegratedPowerRemovingEvents(900, WYX_UNIT_NS, 1).db, -INFINITY);
}

} // namespace
