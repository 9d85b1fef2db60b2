/*
 * Checks the texts that describe the graphs: which ones a selector lists, and the names, axis
 * labels and numbers of curves for a given graph. Names in one text are separated by '#'.
 */
#include "tests/support/Failures.hpp"

#include <wyx/curves.h>

#include <array>

namespace {

using testing::ElementsAre;

TEST(Catalogue, ListsTheGraphsThatTheSelectorAllows)
{
    const std::string ordinary = "Amplitude#Amplitude (dB)#Linear Amplitude#Phase Derivative#"
                                 "Polarization States#Magnitude Difference#";
    const struct {
        uint16_t selector, domain;
        // The count is that of the whole domain, not of the names listed: selector 0 names six
        // graphs and still reports 11.
        int16_t count;
        std::string list;
    } cases[] = {
        {0, 0, 11, ordinary},
        {1, 0, 11,
         ordinary + "Spectral Shift#Spectral Shift Quality#Temperature Change#Strain#Temporal Shift#"},
        {2, 1, 4, ""},
        {1, 256, 4, "Return Loss#Linear Amplitude#Polarization States#Group Delay#"},
    };
    for (const auto& c : cases) {
        char list[WYX_GRAPH_LIST_BYTES] = "stale";
        // Sized for the expected count, as the call fills one entry for each graph.
        std::vector<uint16_t> map(c.count);
        int16_t count = 0;
        uint16_t reserved = 9;
        get_graph_selections(c.selector, c.domain, &count, list, map.data(), nullptr, &reserved);
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(map.back(), c.count - 1);
        EXPECT_EQ(reserved, 0);
    }
}

TEST(Catalogue, NamesGraphsCurvesAndAxes)
{
    std::array<char[WYX_GRAPH_TEXT_BYTES], 3> t{};
    // Copies the three buffers, which the calls below overwrite in turn.
    const auto texts = [&] { return std::vector<std::string>{t[0], t[1], t[2]}; };
    uint32_t subCurves = 0;

    ASSERT_EQ(ZYR_GetGraphProperties(2, 0, 4, t[0], &subCurves, t[1], t[2]), 0);
    EXPECT_THAT(texts(), ElementsAre("Trace C - Amplitude#Trace C - Polarization S#Trace C - Polarization P",
                                     "Polarization States (dB/mm)", "dB/mm"));
    EXPECT_EQ(subCurves, 3U);
    ASSERT_EQ(ZYR_GetGraphProperties(0, 2, 2, t[0], &subCurves, t[1], t[2]), 0);
    EXPECT_THAT(texts(), ElementsAre("Trace A", "Linear Amplitude", ""));

    // Room for 16 bytes leaves 15 characters: "Group Delay (ns)" loses its bracket, while
    // "Frequency (THz)" just fits.
    ASSERT_EQ(ZYR_GetGraphStrings(1, 3, 2, t[0], t[1], t[2], 16), 0);
    EXPECT_THAT(texts(), ElementsAre("Group Delay", "Group Delay (ns", "Frequency (THz)"));

    EXPECT_EQ(ZYR_GetGraphProperties(6, 0, 0, t[0], &subCurves, t[1], t[2]), -3);
    EXPECT_EQ(ZYR_GetGraphProperties(0, 2, 4, t[0], &subCurves, t[1], t[2]), -3);
    // Graph 11 is one past the last of domain 0, there is no domain 2, and domain 1 has no unit 3.
    EXPECT_EQ(ZYR_GetGraphStrings(0, 11, 0, t[0], t[1], t[2], 99), -3);
    EXPECT_EQ(ZYR_GetGraphStrings(2, 0, 0, t[0], t[1], t[2], 99), -3);
    EXPECT_EQ(ZYR_GetGraphStrings(1, 0, 3, t[0], t[1], t[2], 99), -3);
}

} // namespace
