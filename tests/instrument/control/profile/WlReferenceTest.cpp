/*
 * Checks the choice of a wavelength reference and the searches that rest on it. A selected set has
 * lines in nm and a position for each line, which is its frequency times the trigger delay in use,
 * so the setters for delay and decimation affect later look-ups. The scan tests go through that
 * shared state, while the nearest-line test passes in a reference of its own.
 */
#include "instrument/control/profile/WlReference.hpp"

#include "tests/support/Failures.hpp"

#include <cmath>
#include <tuple>

namespace {

using namespace wyx;
using test::failsWith;
using test::succeeds;
using testing::HasSubstr;

TEST(WlReference, RefusesLookUpsBeforeASelection)
{
    float nm = 0;
    uint32_t number = 0;
    // Starts at a nonzero value to show that the refused look-up clears it.
    uint8_t status = WYX_SCAN_COVERS_LINE;
    EXPECT_EQ(retrieveWlRefLine(0, &nm), -3);
    EXPECT_EQ(retrieveWlRefInfo(&nm, &nm, &number, &number, &number), -2);
    EXPECT_EQ(IsScanWithinWlRef(1530, 1560, &status), 0);
    EXPECT_EQ(status, 0);
    // This function throws, so guarded turns the failure into a status that can be compared.
    EXPECT_TRUE(
        failsWith(kv::guarded([] { findNearestLinePosition(1); }), -2, HasSubstr("No wavelength reference")));
}

TEST(WlReference, SelectsASetWithItsBand)
{
    struct Set {
        uint8_t type;
        float bandNm, firstNm, lastNm;
        uint32_t count, low, high;
    };
    for (const Set& expected :
         {Set{2, 1550, 1528.0547F, 1560.7198F, 49, 23, 26}, {1, 1310, 1253.8438F, 1350.9856F, 16, 7, 9}}) {
        ASSERT_TRUE(succeeds(setWlRefType(expected.type)));
        // A refused type must leave the earlier selection in force.
        EXPECT_EQ(setWlRefType(3), -3);
        EXPECT_EQ(getWlRefType(), expected.type);
        EXPECT_EQ(getRefWavelength(), expected.bandNm);

        Set set{};
        ASSERT_TRUE(succeeds(retrieveWlRefInfo(&set.firstNm, &set.lastNm, &set.count, &set.low, &set.high)));
        EXPECT_EQ(std::tie(set.firstNm, set.lastNm, set.count, set.low, set.high),
                  std::tie(expected.firstNm, expected.lastNm, expected.count, expected.low, expected.high));
        EXPECT_EQ(retrieveWlRefLine(set.count - 1, &set.firstNm), 0);
        EXPECT_EQ(set.firstNm, expected.lastNm);
        EXPECT_EQ(retrieveWlRefLine(set.count, &set.firstNm), -3);
    }
}

TEST(WlReference, PositionsFollowTheDelayAndBothDecimations)
{
    constexpr float firstLineGhz = 196192.223F;
    CfgSetTriggerDelay(400);
    // Nothing is selected in this test: setting the delay is enough to get the positions of the
    // 1550 nm set.
    EXPECT_FLOAT_EQ(wlReference().positions[0], 400 * firstLineGhz);
    CfgSetDeciFactor(4);
    // A decimation of 4 leaves a delay of 400 / 4 = 100.
    EXPECT_FLOAT_EQ(wlReference().positions[0], 100 * firstLineGhz);

    SetInterferometricDeciFactor(3);
    // 0 is refused and the 3 stays, but positions already made don't change until a set is
    // selected again: 100 * 3 = 300.
    EXPECT_EQ(SetInterferometricDeciFactor(0), 0u);
    EXPECT_FLOAT_EQ(wlReference().positions[0], 100 * firstLineGhz);
    setWlRefType(WYX_WL_REF_HCN);
    EXPECT_FLOAT_EQ(wlReference().positions[0], 300 * firstLineGhz);
}

TEST(WlReference, FindsTheNearestLineAndItsNeighbours)
{
    constexpr std::array<float, 4> linesNm{};
    // Positions fall with the index, because frequency falls as wavelength rises. The search needs
    // only them, so the lines may be 0.
    const WlReference reference{.lines = linesNm, .positions = {400, 300, 200, 100}};
    struct Case {
        float place, nearest;
        uint32_t lower;
    };
    // A tie goes to the lower index: 250 picks 300, and 249 picks 200. The lower neighbour stops
    // at index 2, so the upper one stays inside the four positions even for places beyond either
    // end.
    for (const Case& c : {Case{INFINITY, 400, 0},
                          {400, 400, 0},
                          {300, 300, 1},
                          {250, 300, 1},
                          {249, 200, 1},
                          {100, 100, 2},
                          {-1e30F, 100, 2}}) {
        const NearestLine line = findNearestLinePosition(c.place, reference);
        EXPECT_EQ(line.position, c.nearest) << c.place;
        EXPECT_EQ(reference.positions[line.index], c.nearest) << c.place;
        EXPECT_EQ(line.lowerIndex, c.lower) << c.place;
        EXPECT_EQ(line.upperIndex, c.lower + 1) << c.place;
    }
}

TEST(WlReference, WidensAScanUntilItHoldsALineAtAnyDecimation)
{
    struct Case {
        float startNm, endNm;
        uint8_t status;
        float windowStartNm, windowEndNm;
    };
    // An edge that needs widening goes 3 nm past a line: 1545.9554 + 3 = 1548.9554, or 1560.7198 -
    // 3 = 1557.7198. Just the scan with status 3 keeps its own limits. Both decimations must give
    // the same windows.
    for (const uint32_t deciFactor : {1U, 3U})
        for (const Case& scan :
             {Case{1520, 1529, 0, 1520, 1531.0547F},
              {1520, 1529.4F, 1, 1520, 1532.3768F},
              {1545, 1546, 1, 1545, 1548.9554F},
              {1545, 1546.3F, 3, 1545, 1546.3F},
              {1545.2303F, 1546.3F, 1, 1545.2303F, 1548.9554F}, // a line at the start doesn't count
              {1559.8F, 1600, 2, 1557.7198F, 1600}}) {
            SCOPED_TRACE(testing::Message()
                         << scan.startNm << " to " << scan.endNm << ", decimation " << deciFactor);
            // This factor alone doesn't move existing positions, so it is set before the delay,
            // whose setter does.
            SetInterferometricDeciFactor(deciFactor);
            CfgSetTriggerDelay(400);
            uint8_t status = 9;
            EXPECT_EQ(IsScanWithinWlRef(scan.startNm, scan.endNm, &status), scan.status == 3);
            EXPECT_EQ(status, scan.status);
            const WlRefWindow window = getWlRefWindow(scan.startNm, scan.endNm);
            EXPECT_FLOAT_EQ(window.startNm, scan.windowStartNm);
            EXPECT_FLOAT_EQ(window.endNm, scan.windowEndNm);
        }
}

} // namespace
