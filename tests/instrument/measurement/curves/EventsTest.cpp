#include "tests/instrument/measurement/curves/HandMadeTraces.hpp"
#include "tests/support/Failures.hpp"

#include <wyx/events.h>
#include <wyx/return_loss.h>

#include <complex>
#include <set>
#include <vector>

namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

// Ten metres at a point for each millimetre.
constexpr std::uint32_t points = 10000;
constexpr double stepNs = 0.001 / metresPerDelayNs;

struct Event {
    uint8_t type;
    float positionM, levelDb, sizeDb;
};

std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << int{e.type} << " at " << e.positionM << " m, " << e.levelDb << " dB, size " << e.sizeDb;
}

MATCHER_P2(ReflectionAt, metres, db, "")
{
    return arg.type == WYX_EVENT_REFLECTION && std::abs(arg.positionM - metres) < 6e-4 &&
           std::abs(arg.levelDb - db) < 0.05;
}

MATCHER_P2(LossAt, metres, db, "")
{
    return arg.type == WYX_EVENT_LOSS && std::abs(arg.positionM - metres) < 0.102 &&
           std::abs(arg.sizeDb - db) < 0.01;
}

std::vector<Event> search(uint32_t maxEvents = 20)
{
    std::vector<uint8_t> types(maxEvents);
    std::vector<float> positions(maxEvents), levels(maxEvents), sizes(maxEvents);
    uint32_t count = 99;
    EXPECT_TRUE(succeeds(
        findEvents(0, maxEvents, &count, types.data(), positions.data(), levels.data(), sizes.data())));
    std::vector<Event> events;
    for (uint32_t i = 0; i < count; ++i)
        events.push_back({types.at(i), positions[i], levels[i], sizes[i]});
    return events;
}

class Events : public testing::Test {
protected:
    Events() { setLevel(record, 0, points, -110); }

    void reflect(std::size_t mm, double db) { setLevel(record, mm, mm + 1, db); }

    wyx::ZyrMeas& record = (bindSmallSlots(2 * points), loadDarkTrace(0, points, stepNs));
};

TEST_F(Events, ReflectionsComeByStrengthAndThenLossesBySize)
{
    // Scatter this weak is below the rounding error of a running sum that has passed the reflection.
    setLevel(record, 0, 2000, -180);
    setLevel(record, 2000, 5000, -181);
    setLevel(record, 5000, 6000, -184);
    setLevel(record, 6000, 8000, -185);
    setLevel(record, 8000, points, -190);
    reflect(2000, -15);
    reflect(1000, -60);
    reflect(9000, -81);
    setEventParams(-80, -1, 0.1F, 0.3F, 0, 8.7F);

    const std::vector<Event> events = search();
    ASSERT_THAT(events,
                ElementsAre(ReflectionAt(2, -15), ReflectionAt(1, -60), LossAt(8, -2.5), LossAt(5, -1.5)));
    EXPECT_NEAR(events[0].sizeDb, -0.5, 0.01);
    EXPECT_THAT(search(1), ElementsAre(ReflectionAt(2, -15)));

    float db = 0;
    uint32_t index = 0;
    uint8_t warning = 0;
    calcIntegratedLoss_sgl(0, 0, events[2].positionM, WYX_UNIT_M, 0.1F, &db, &index, &index, &warning);
    EXPECT_NEAR(events[2].levelDb, db, 1e-4);
}

TEST_F(Events, NeighboursAreEachReportedOnce)
{
    reflect(3000, -40);
    reflect(3250, -50);
    setEventParams(-80, -30, 0.1F, 1, 0, 0); // the event window holds both
    EXPECT_THAT(search(), ElementsAre(ReflectionAt(3, -40), ReflectionAt(3.25, -50)));

    reflect(3250, -110);
    reflect(3190, -50);
    reflect(3600, -100);                       // speckle, far below the threshold
    for (const float windowM : {0.3F, 1.0F}) { // the second lies just within what the first closes
        setEventParams(-80, -30, 0.1F, windowM, 0, 0);
        EXPECT_THAT(search(), ElementsAre(ReflectionAt(3, -40), ReflectionAt(3.19, -50))) << windowM;
    }
}

/// Reflections between two samples, in glass whose light falls by `lossDb` one way from `lossAtMm` on. The
/// loss dims the glass behind it, but not the lobes, which are the reflection's own. The glass's field has a
/// random phase in each sample, as a real one has, but no speckle: every sample holds the same power. A
/// window of 1 + 0.99 cos over the sweep, scaled to a mean square of 1, adds half its depth of the same sinc
/// shifted by a sample either way. A real sweep also puts an image of the reflection at the negative delay,
/// with the conjugate phase; `imageTurn` is the phase between the two, which sets how their lobes beat. The
/// transform of the sweep turns each by half a turn from sample to sample, which takes the sign off the
/// sinc's: along either side of the reflection, its field keeps one phase.
struct Connector {
    double centreMm;
    double db;
    double imageTurn = 0.25; ///< a quarter turn: the two don't beat
};

void lay(wyx::ZyrMeas& record, const std::vector<Connector>& connectors, std::size_t lossAtMm, double lossDb)
{
    const double depth = record.header.frequencyWindowApplied ? 0.99 : 0;
    const auto sinc = [](double x) { return std::sin(std::numbers::pi * x) / (std::numbers::pi * x); };
    const auto lobe = [&](double x) {
        return (sinc(x) + depth / 2 * (sinc(x - 1) + sinc(x + 1))) / std::sqrt(1 + depth * depth / 2);
    };
    std::mt19937 random(1);
    std::uniform_real_distribution<double> phase(-std::numbers::pi, std::numbers::pi);
    for (std::size_t i = 0; i < points; ++i) {
        const auto at = static_cast<double>(i);
        const double turn = i % 2 == 0 ? 1 : -1;
        std::complex<double> field;
        for (const Connector& connector : connectors) {
            const std::complex<double> image = std::polar(1.0, 2 * std::numbers::pi * connector.imageTurn);
            field += std::pow(10, connector.db / 20) * turn *
                     (lobe(at - connector.centreMm) + image * lobe(at + connector.centreMm));
        }
        const double glass = i < lossAtMm ? 3e-6 : 3e-6 * std::pow(10, -lossDb / 10);
        setPoint(record, i, field, std::polar(glass, phase(random)));
    }
}

MATCHER_P2(LossNear, metres, db, "")
{
    // What the errors of the lobes taken out may leave of a size.
    constexpr double sizeToleranceDb = 0.05;
    return arg.type == WYX_EVENT_LOSS && std::abs(arg.positionM - metres) < 0.102 &&
           std::abs(arg.sizeDb - db) <= sizeToleranceDb;
}

TEST_F(Events, SideLobesAreNoEventsAndALossAmongThemKeepsItsSize)
{
    for (const bool windowed : {false, true})
        for (const double db : {-15, -25, -35, -45, -55})
            for (const double imageTurn : {0.0, 0.25, 0.5}) {
                record.header.frequencyWindowApplied = windowed;
                const std::vector<Connector> connector{{5000.4, db, imageTurn}};
                lay(record, connector, points, 0);
                EXPECT_THAT(search(), ElementsAre(ReflectionAt(5, db))) << windowed << db << imageTurn;
                // At 0.9 m the lobes of -15 dB outshine the glass by 26 dB, and their beat with it swings
                // each sample by 16 dB more than it holds; those of -45 dB lie 4 dB below it. The window
                // takes 40 dB off them. Once their fields are taken out, the glass is left as it was.
                lay(record, connector, 5900, 3);
                EXPECT_THAT(search(), ElementsAre(ReflectionAt(5, db), LossNear(5.9, -3)))
                    << windowed << db << imageTurn;
            }
}

TEST_F(Events, LobesOfNeighboursAndOfReflectionsBesideTheStretchAreTakenOutToo)
{
    // The weaker one lies among the stronger one's lobes, and the loss among both.
    lay(record, {{5000.4, -25}, {5400.3, -35, 0}}, 5800, 3);
    EXPECT_THAT(search(), ElementsAre(ReflectionAt(5, -25), ReflectionAt(5.4, -35), LossNear(5.8, -3)));

    // Searched from 5.2 m on, the reflection is none of the stretch's events, but its lobes are still there.
    setEventParams(-80, -1, 0.1F, 0.3F, 5.2F, 9.8F);
    lay(record, {{5000.4, -25}}, 5900, 3);
    EXPECT_THAT(search(), ElementsAre(LossNear(5.9, -3)));

    // A dark stretch beside a reflection has no glass to tell its lobes from, nor does one that is spoilt.
    setLevel(record, 3000, 6000, -INFINITY);
    reflect(2000, -20);
    setEventParams(-80, -1, 0.1F, 0.3F, 3.2F, 5.8F);
    EXPECT_THAT(search(), IsEmpty());
    setPoint(record, 4000, {NAN, INFINITY});
    EXPECT_THAT(search(), IsEmpty());

    // A centimetre apart, two reflections are one event, whose lobes are no more.
    setEventParams(-80, -1, 0.1F, 0.3F, 0, 0);
    lay(record, {{5000.4, -25}, {5010.4, -25, 0}}, points, 0);
    const std::vector<Event> events = search();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].type, WYX_EVENT_REFLECTION);
}

/// Of a window of the default integration length centred there.
float integratedDb(float positionM)
{
    float db = 0;
    uint32_t index = 0;
    uint8_t warning = 0;
    calcIntegratedLoss_sgl(0, 0, positionM, WYX_UNIT_M, 0.1F, &db, &index, &index, &warning);
    return db;
}

TEST_F(Events, BeyondTheReachOfTheLobesTheSearchIsThePlainOne)
{
    // The lobes of -70 dB at 1 m put a ten-thousandth of the glass's power into it at 6 m.
    setEventParams(-80, -1, 0.1F, 0.3F, 0, 0);
    lay(record, {{1000.4, -70}}, 6000, 3);
    std::vector<Event> events = search();
    ASSERT_THAT(events, ElementsAre(ReflectionAt(1, -70), LossAt(6, -3)));
    // The size is the half-difference of the integrated power half an event window on either side.
    const float positionM = events[1].positionM;
    EXPECT_NEAR(events[1].sizeDb, (integratedDb(positionM + 0.15F) - integratedDb(positionM - 0.15F)) / 2,
                1e-4);

    // The window takes 40 dB off the lobes of -45 dB, so the plain search finds a loss close behind, however
    // deep. The glass far behind is then much darker than that near the reflection, which is no light that a
    // noisy laser spread around it: the glass before it isn't.
    record.header.frequencyWindowApplied = true;
    for (const double lossDb : {3.0, 6.0, 10.0}) {
        lay(record, {{5000.4, -45}}, 5900, lossDb);
        EXPECT_THAT(search(), ElementsAre(ReflectionAt(5, -45), LossAt(5.9, -lossDb))) << lossDb;
    }
    record.header.frequencyWindowApplied = false;

    // Those of -55 dB at 1 m put some five ten-thousandths into the level at 4 m, of -79 dB and the glass
    // around it, which must pass a threshold just below it.
    lay(record, {{1000.4, -55}}, points, 0);
    reflect(4000, -79);
    setEventParams(integratedDb(4) - 1e-3F, -1, 0.1F, 0.3F, 0, 0);
    EXPECT_THAT(search(), ElementsAre(ReflectionAt(1, -55), ReflectionAt(4, -78.7)));
}

TEST_F(Events, TheSearchStaysInsideItsStretch)
{
    reflect(120, -40);
    reflect(points - 130, -45);
    EXPECT_THAT(search(), ElementsAre(ReflectionAt(0.12, -40), ReflectionAt(9.87, -45)));

    for (const float length : {0.0F, -1.0F, 1e-3F, 1e30F, NAN})
        for (const float window : {0.0F, -1.0F, 1e30F, NAN}) {
            setEventParams(-80, 1, length, window, 0, 0);
            std::set<std::pair<int, float>> seen;
            for (const Event& event : search())
                EXPECT_TRUE(seen.emplace(event.type, event.positionM).second) << length << " " << window;
        }

    setEventParams(-200, -1, 0.1F, 0, 1, 1.0015F);
    EXPECT_THAT(search(), IsEmpty());

    uint32_t count = 9;
    EXPECT_EQ(findEvents(1, 0, &count, nullptr, nullptr, nullptr, nullptr), -2);
    EXPECT_EQ(findEvents(5, 0, &count, nullptr, nullptr, nullptr, nullptr), -3);
    EXPECT_EQ(count, 0U);
}

} // namespace
