// Strain, heat and events, against what was done to the simulated fibre.
#include "tests/system/Host.hpp"

#include <wyx/events.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace test;

constexpr std::uint8_t referenceSlot = 4;
constexpr double gageM = 0.02;

/// Scans the fibre at rest, and then with the stretches.
void scanBeforeAndAfter(const std::vector<sim::Stretch>& stretches)
{
    sim::Fibre fibre{.lengthM = 4};
    startCalibrated({.fibre = fibre}, wideRange);
    require(ZYRSDK_SetSensingFlag(1));
    require(ZYRSDK_SetGainIndex(4));
    acquire(referenceSlot, wideRange);
    fibre.stretches = stretches;
    sim::connect(fibre);
    acquire(0, wideRange);
    require(ZYRSDK_SetSensingParameters(100 * gageM, 0.5F, 1));
}

/// Of the sensors whose gage lies between the two places.
double rmsError(const Curve& curve, double fromM, double toM, double expected)
{
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < curve.x.size(); ++i)
        if (curve.x[i] > fromM + gageM / 2 && curve.x[i] < toM - gageM / 2) {
            sum += std::pow(curve.y[i] - expected, 2);
            ++count;
        }
    return std::sqrt(sum / count);
}

/// The first and the last sensor around a stretch that read its value, within a quarter.
void expectEdges(const Curve& curve, const sim::Stretch& stretch, double value)
{
    std::vector<float> reading;
    for (std::size_t i = 0; i < curve.x.size(); ++i)
        if (curve.x[i] > stretch.fromM - 0.1 && curve.x[i] < stretch.toM + 0.1 &&
            std::abs(curve.y[i] / value - 1) < 0.25)
            reading.push_back(curve.x[i]);
    ASSERT_FALSE(reading.empty());
    EXPECT_NEAR(reading.front(), stretch.fromM, gageM);
    EXPECT_NEAR(reading.back(), stretch.toM, gageM);
}

TEST(Sensing, StrainAndHeatReadAsApplied)
{
    const std::vector<sim::Stretch> stretches{
        {0.7, 1.0, 100}, {1.3, 1.6, -100}, {1.9, 2.4, 1000}, {2.7, 3.0, 0, 10}};
    scanBeforeAndAfter(stretches);
    const Curve strain = readCurve(0, WYX_GRAPH_STRAIN, 0.5F, 2.85F);
    const Curve heat = readCurve(0, WYX_GRAPH_TEMPERATURE_CHANGE, 0.5F, 2.85F);

    for (const sim::Stretch& stretch : stretches) {
        SCOPED_TRACE(testing::Message() << "from " << stretch.fromM << " m");
        const bool heated = stretch.warmingC != 0;
        const Curve& curve = heated ? heat : strain;
        const double value = heated ? stretch.warmingC : stretch.microstrain;
        const double tolerance = heated ? 0.3 : 2;
        EXPECT_LT(rmsError(curve, stretch.fromM, stretch.toM, value), tolerance + 0.01 * std::abs(value));
        EXPECT_LT(rmsError(curve, stretch.toM, stretch.toM + 0.3, 0), tolerance);
        expectEdges(curve, stretch, value);
    }
}

TEST(Sensing, TheTemporalShiftGrowsAlongAStrainedStretch)
{
    scanBeforeAndAfter({{1, 3, 1000}});

    // The delay grows by the share by which the spectrum falls.
    const double share = 1000 / sim::microstrainPerGhz / (299792458 / 1550.0);
    const double psPerMetre = share * 2 * 1.5 / 0.299792458 * 1000;
    const auto expectGrowth = [&](double offsetFactor) {
        const Curve delay = readCurve(0, WYX_GRAPH_TEMPORAL_SHIFT, 0.5F, 3);
        ASSERT_GT(delay.x.size(), 500U);
        for (std::size_t i = 0; i < delay.x.size(); ++i)
            ASSERT_NEAR(delay.y[i], offsetFactor * psPerMetre * std::clamp(delay.x[i] - 1.0, 0.0, 2.0),
                        psPerMetre * gageM)
                << "at " << delay.x[i] << " m with a factor of " << offsetFactor;

        float gageCm = 0, spacingCm = 0, lengthM = 0;
        require(ZYRSDK_GetSensingParameters(&gageCm, &spacingCm, &lengthM));
        EXPECT_NEAR(spacingCm, 100 * delay.step(), 1e-4);
    };
    expectGrowth(1.02044); // the default, whereas the simulated glass needs no correction
    require(ZYRSDK_SetSensingParametersAdvanced(2, 12, 12, 1, 20, 5));
    expectGrowth(1);

    // The gage has followed that delay of 20 of its 263 points, and so it matches again behind the stretch.
    EXPECT_NEAR(readCurve(0, WYX_GRAPH_SHIFT_QUALITY, 0.5F, 3).y.back(), 1, 0.03);

    float minimumQuality = 0, offsetFactor = 0;
    std::uint32_t spareOrder = 0, order = 0, chirpSpan = 0, trialCount = 0;
    require(ZYRSDK_GetSensingParametersAdvanced(&minimumQuality, &spareOrder, &order, &offsetFactor,
                                                &chirpSpan, &trialCount));
    EXPECT_EQ(std::tuple(minimumQuality, offsetFactor, chirpSpan, trialCount), std::tuple(2, 1, 20U, 1U));
}

struct Event {
    std::uint8_t type;
    float positionM;
    float levelDb;
    float sizeDb;
};

std::vector<Event> findEventsOf(std::uint8_t slot)
{
    constexpr std::uint32_t room = 20;
    std::uint8_t types[room] = {};
    float positionsM[room] = {}, levelsDb[room] = {}, sizesDb[room] = {};
    std::uint32_t count = 0;
    require(findEvents(slot, room, &count, types, positionsM, levelsDb, sizesDb));
    std::vector<Event> events;
    for (std::uint32_t i = 0; i < count; ++i)
        events.push_back({types[i], positionsM[i], levelsDb[i], sizesDb[i]});
    return events;
}

std::vector<std::uint8_t> typesOf(const std::vector<Event>& events)
{
    std::vector<std::uint8_t> types;
    for (const Event& event : events)
        types.push_back(event.type);
    return types;
}

TEST(Events, ALinksReflectionsAndItsLossAreEachFoundOnce)
{
    // Glass like the instrument's own, whose scatter sums to 3.5 dB below the default threshold.
    const sim::Fibre link{
        .lengthM = 12, .reflections = {{2, -55}, {10, -35}}, .losses = {{6, 1.5}}, .scatterDbPerMm = -103.5};
    startCalibrated({.fibre = link}, wideRange);
    require(ZYRSDK_SetGainIndex(2));
    acquire(0, wideRange);
    setEventParams(-80, -1, 0.1F, 0.3F, 0.5F, 11.5F); // the defaults, within the link

    const std::vector<Event> events = findEventsOf(0);
    ASSERT_THAT(typesOf(events),
                testing::ElementsAre(WYX_EVENT_REFLECTION, WYX_EVENT_REFLECTION, WYX_EVENT_LOSS));
    EXPECT_NEAR(events[0].positionM, 10, 1e-4);
    EXPECT_NEAR(events[0].levelDb, -35 - 2 * 1.5, 0.2);
    EXPECT_NEAR(events[1].positionM, 2, 1e-4);
    EXPECT_NEAR(events[1].levelDb, -55, 0.2);
    // The size is the same wherever the two sums lie on either side of the loss.
    EXPECT_NEAR(events[2].positionM, 6, 0.15);
    EXPECT_NEAR(events[2].sizeDb, -1.5, 0.25);
}

/// Near this place, where a reflection lies halfway between two samples of a scan over the narrow range. Its
/// side lobes are then the strongest.
double halfwayBetweenSamples(double nearM)
{
    const sim::Setup setup;
    constexpr double samples = 131072;
    const double stepNs = setup.optics.triggerDelayNs / samples;
    const double nsPerM = 2 * setup.fibre.groupIndex / 0.299792458;
    const double sample = std::floor((setup.optics.reflectionDelayNs + nsPerM * nearM) / stepNs);
    return ((sample + 0.5) * stepNs - setup.optics.reflectionDelayNs) / nsPerM;
}

TEST(Events, ASpliceJustBehindAConnectorIsFoundWithItsSizeAndItsSideLobesAreNoEvents)
{
    // Scatter that sums to 5 dB below the default threshold. Halfway between two samples, the connector's
    // side lobes fall by more than the loss threshold for tens of centimetres behind it.
    const sim::Fibre glass{.lengthM = 6, .scatterDbPerMm = -105};
    startCalibrated({.fibre = glass});
    setEventParams(-80, -1, 0.1F, 0.3F, 0.5F, 5.5F); // the defaults, within the glass
    const double connectorM = halfwayBetweenSamples(2);

    // Behind -30 dB the lobes at 0.6 m outshine the scatter by 4 dB, behind -15 dB at 1.5 m by 11 dB, and
    // their beat with it swings each sample's power by several times the scatter's own. The connector's
    // image at the negative delay adds to them. The frequency window takes 40 dB off the lobes.
    struct {
        double returnLossDb;
        double spliceBehindM; ///< 0 for none
        std::uint8_t windowed = 0;
    } const cases[] = {{-45, 0},   {-45, 0.3}, {-40, 0},   {-40, 0.5},  {-30, 0},
                       {-30, 0.3}, {-30, 0.6}, {-30, 0.8}, {-20, 0},    {-20, 0.4},
                       {-20, 1.5}, {-15, 0},   {-15, 1.5}, {-15, 0, 1}, {-15, 0.3, 1}};
    for (const auto& [returnLossDb, spliceBehindM, windowed] : cases) {
        sim::Fibre link = glass;
        link.reflections = {{connectorM, returnLossDb}};
        if (spliceBehindM > 0)
            link.losses = {{connectorM + spliceBehindM, 1.5}};
        sim::connect(link);
        require(ZYRSDK_SetFreqFilterFlag(windowed));
        acquire();

        const std::vector<Event> events = findEventsOf(0);
        const bool spliced = spliceBehindM > 0;
        const auto expected = spliced ? std::vector<std::uint8_t>{WYX_EVENT_REFLECTION, WYX_EVENT_LOSS}
                                      : std::vector<std::uint8_t>{WYX_EVENT_REFLECTION};
        ASSERT_EQ(typesOf(events), expected)
            << returnLossDb << " dB, splice " << spliceBehindM << " m behind";
        EXPECT_NEAR(events[0].positionM, connectorM, 1e-3);
        EXPECT_NEAR(events[0].levelDb, returnLossDb, 0.2);
        if (!spliced)
            continue;
        // The sums on either side may lie anywhere around the splice, and their speckle makes a few tenths
        // of a dB, as it does far from any connector.
        EXPECT_NEAR(events[1].positionM, connectorM + spliceBehindM, 0.15) << returnLossDb;
        EXPECT_NEAR(events[1].sizeDb, -1.5, 0.35)
            << returnLossDb << " dB, splice " << spliceBehindM << " m behind";
    }
}

TEST(Events, ANoisyLasersSpreadAroundAConnectorIsNoLoss)
{
    // A laser with 1 MHz of frequency noise spreads some of the connector's light over the half metre
    // around it, far above the scatter there and falling away from it. A splice beyond is found.
    const sim::Fibre glass{.lengthM = 6, .scatterDbPerMm = -105};
    startCalibrated({.fibre = glass});
    setEventParams(-80, -1, 0.1F, 0.3F, 0.5F, 5.5F);
    sim::setup().laser.frequencyNoiseMhz = 1;
    const double connectorM = halfwayBetweenSamples(2);
    for (const double returnLossDb : {-45, -30}) {
        sim::Fibre link = glass;
        link.reflections = {{connectorM, returnLossDb}};
        sim::connect(link);
        acquire();
        EXPECT_EQ(typesOf(findEventsOf(0)), std::vector<std::uint8_t>{WYX_EVENT_REFLECTION}) << returnLossDb;

        link.losses = {{connectorM + 1, 1.5}};
        sim::connect(link);
        acquire();
        const std::vector<Event> events = findEventsOf(0);
        ASSERT_EQ(typesOf(events), (std::vector<std::uint8_t>{WYX_EVENT_REFLECTION, WYX_EVENT_LOSS}))
            << returnLossDb;
        EXPECT_NEAR(events[1].positionM, connectorM + 1, 0.15);
        EXPECT_NEAR(events[1].sizeDb, -1.5, 0.35);
    }
}

} // namespace
