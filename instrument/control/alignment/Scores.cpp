/*
 * Scores the optics for a motor group from the terms measured in three wavelength windows. The
 * measuring functions tune the laser to one window after another, wait and acquire, while
 * spinScoreOf, spScoreOf and signalsAreNormal only compute on terms they are given. The wavelength
 * and the spin switch are shared hardware state and stay where the last step put them, so the
 * order of measurements matters.
 */
#include "instrument/control/alignment/Scores.hpp"

#include "instrument/control/hardware/Switches.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Text.hpp>
#include <KvCore/Timer.hpp>
#include <wyx/alignment.h>
#include <wyx/laser.h>
#include <wyx/motors.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace wyx {
namespace {

constexpr double windowGridNm = 5;
constexpr double windowWidthNm = 2.5;

constexpr std::uint32_t settlingMs = 10;
constexpr std::uint32_t noDriverSettlingMs = 750;

// The signal check, in percent. The limits themselves are normal.
constexpr float weakestTerm = 0.1F;
constexpr float strongestA = 200;
constexpr float strongestBOrC = 80;

// What passes. The limits themselves don't.
constexpr float lowestA = 6;
// The value counts the distance from here, the verdict doesn't: extremes centred on 9 can pass,
// but cost half a point.
constexpr float idealA = 10;
constexpr float highestA = 12;
constexpr float largestFringeDifference = 5;
constexpr float largestLevelDifference = 50;

/// A window that can't be measured ends the measurement: a verdict on terms that were never measured would
/// pass for one on the optics.
template <class Terms>
PerWindow<Terms> measureWindows(Terms (*acquire)(float, float))
{
    const PerWindow<AlignmentWindow> windows = getAlignmentWindows();
    PerWindow<Terms> terms;
    for (std::size_t k = 0; k < windows.size(); ++k) {
        kv::throwIfFailed(setWavelength_sgl(windows[k].lowNm, windows[k].highNm));
        // The laser has to settle between tuning and acquisition. Without a laser driver the wait
        // is 75 times as long.
        kv::kvsleep(getLaserType() != WYX_LASER_NONE ? settlingMs : noDriverSettlingMs);
        terms[k] = acquire(windows[k].lowNm, configuredSpinnerDelay);
    }
    return terms;
}

template <class Terms>
PerWindow<Terms> measurePath(std::uint8_t spinSwitch, Terms (*acquire)(float, float))
{
    moveSwitch(OpticalSwitch::spin, spinSwitch);
    return measureWindows(acquire);
}

Score computeSPAlignmentScore()
{
    // Held in a local because C++ leaves the order of evaluating arguments open. With both calls
    // as arguments, the bypass could be measured first and the switch would end up on the spinner.
    const PerWindow<SpinTerms> spinTerms = measurePath(throughSpinner, acqAlignTerms);
    return spScoreOf(spinTerms, measurePath(bypassSpinner, acqAlignTermsSP));
}

template <class Terms, class Measure>
PerWindow<float> each(const PerWindow<Terms>& terms, Measure measure)
{
    PerWindow<float> values{};
    std::ranges::transform(terms, values.begin(), measure);
    return values;
}

// A value equal to the limit fails, and so does NaN, because it compares false.
bool allBelow(const PerWindow<float>& values, float limit)
{
    return std::ranges::all_of(values, [&](float value) { return value < limit; });
}

std::string columnsOf(const PerWindow<float>& values)
{
    return kv::formatText("%.2f\t%.2f\t%.2f", values[0], values[1], values[2]);
}

} // namespace

std::span<const std::uint8_t> motorsOf(MotorGroup group)
{
    // Static, because the returned span only points at the array and outlives this call.
    static constexpr std::array<std::uint8_t, 3> spinMotors{1, 2, 3};
    static constexpr std::array<std::uint8_t, 2> spMotors{4, 5};
    if (group == MotorGroup::spin)
        return spinMotors;
    return spMotors;
}

PerWindow<AlignmentWindow> getAlignmentWindows()
{
    const double startNm = profile().startNm;
    const double endNm = profile().endNm;
    const auto downToGrid = [](double nm) { return windowGridNm * std::trunc(nm / windowGridNm); };
    const auto from = [](double lowNm) {
        return AlignmentWindow{static_cast<float>(lowNm), static_cast<float>(lowNm + windowWidthNm)};
    };
    // For 1523 to 1570 nm the windows begin at 1525, 1547 and 1565. A start already on the grid
    // still moves up, 1520 to 1525, and the last window ends at least 2.5 nm below the end of the
    // range.
    return {from(downToGrid(startNm) + windowGridNm), from(std::trunc((startNm + endNm + 1) / 2)),
            from(downToGrid(endNm) - windowGridNm)};
}

Score spinScoreOf(const PerWindow<SpinTerms>& terms)
{
    const PerWindow<float> a = each(terms, [](const SpinTerms& window) { return window.a; });
    const auto [least, most] = std::ranges::minmax(a);
    // Finding the extremes would pass over a window that failed.
    const bool measured = std::ranges::none_of(a, [](float term) { return std::isnan(term); });
    const float spread = measured ? most - least : kv::noResult<float>;
    // Each half of the sum gives at most 50. Terms of 9, 10 and 11 have their middle at 10 and a
    // spread of 2, which gives 50 * (1 + 0.95) = 97.5. A NaN spread makes the value NaN.
    const float value = 50 * (0.01F * (100 - std::abs((most + least) / 2 - idealA)) + 0.025F * (40 - spread));
    return {measured && least > lowestA && most < highestA, value,
            columnsOf(a) + kv::formatText("\t%.2f\t%.2f", spread, value)};
}

Score spScoreOf(const PerWindow<SpinTerms>& spinTerms, const PerWindow<SPTerms>& spTerms)
{
    const auto fringes = each(spinTerms, [](const SpinTerms& terms) { return std::abs(terms.b - terms.c); });
    const auto levels = each(spTerms, [](const SPTerms& terms) { return std::abs(terms.s - terms.p); });
    // Differences of 10, 20 and 30 give (1000 - 60) * 0.1 = 94. The fringe differences count only
    // for the verdict.
    const float unclamped = (1000 - (levels[2] + levels[1] + levels[0])) * 0.1F;
    // NaN isn't below 0 and passes through here; std::max(0.0F, unclamped) would turn it into a
    // plausible 0.
    const float value = unclamped < 0 ? 0 : unclamped;
    return {allBelow(fringes, largestFringeDifference) && allBelow(levels, largestLevelDifference), value,
            kv::toText(columnsOf(each(spTerms, [](const SPTerms& terms) { return terms.s; })), "\t",
                       columnsOf(each(spTerms, [](const SPTerms& terms) { return terms.p; })), "\t",
                       columnsOf(levels), kv::formatText("\t%.2f\t", value), columnsOf(fringes))};
}

bool signalsAreNormal(const PerWindow<SpinTerms>& terms)
{
    const auto within = [](float term, float strongest) { return term >= weakestTerm && term <= strongest; };
    return std::ranges::all_of(terms, [&](const SpinTerms& window) {
        return within(window.a, strongestA) && within(window.b, strongestBOrC) &&
               within(window.c, strongestBOrC);
    });
}

bool checkAlignmentTerms()
{
    return signalsAreNormal(measurePath(throughSpinner, acqAlignTerms));
}

Score computeAlignmentScore(MotorGroup group)
{
    return group == MotorGroup::sp ? computeSPAlignmentScore() : spinScoreOf(measureWindows(acqAlignTerms));
}

std::string positionColumns(MotorGroup group)
{
    std::string columns;
    for (const std::uint8_t motor : motorsOf(group))
        columns += kv::toText(getMotorPos(motor), "\t");
    return columns;
}

} // namespace wyx

using namespace wyx;

// The outputs are set before measuring, so a failed measurement leaves a fail and no value rather
// than an earlier result.
extern "C" void ComputeSpinAlignmentScore(void* trace, uint8_t motorColumns, uint8_t* pass, float* score)
{
    *pass = 0;
    *score = kv::noResult<float>;
    kv::guarded([&] {
        const Score result = computeAlignmentScore(MotorGroup::spin);
        *pass = result.pass;
        *score = result.value;
        // The handle must have been made from a std::ofstream pointer, as a void pointer carries
        // no type to check. Without an open stream the score is still given.
        if (auto* const stream = static_cast<std::ofstream*>(trace); stream != nullptr && stream->is_open())
            *stream << (motorColumns != 0 ? positionColumns(MotorGroup::spin) : "") << result.columns << '\n'
                    << std::flush;
    });
}
