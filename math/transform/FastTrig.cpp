/*
 * Looks up sines and cosines in a table of one full turn, or computes them directly in SinCos. The
 * table is shared without a lock, so setupFastTrig has to finish before lookups begin.
 */
#include <kvmath/constants.hpp>
#include <kvmath/transform.hpp>

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>

#include <cmath>
#include <vector>

namespace kvmath {
namespace {

constexpr float turnsPerRadian = 0.15915494F;

struct Step {
    float sine;
    float cosine;
};

std::vector<Step> table;

Step stepAt(float x)
{
    // With 360 steps, an x of 2 gives 114.59 and so step 114.
    const double steps = double{std::abs(x)} * turnsPerRadian * static_cast<double>(table.size());
    const auto index = kv::truncateChecked<std::size_t>(steps);
    // An empty table would make the modulo below divide by zero.
    if (!index || table.empty())
        return {kv::noResult<float>, kv::noResult<float>};
    return table[*index % table.size()];
}

} // namespace

void setupFastTrig(uint32_t n)
{
    std::vector<Step> steps(n);
    for (uint32_t i = 0; i < n; ++i) {
        const double angle = i * double{twoPi} / n;
        steps[i] = {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
    }
    table = std::move(steps);
}

float fastSin(float x)
{
    const float sine = stepAt(x).sine;
    // stepAt drops the sign, which matters to the sine only.
    return x < 0 ? -sine : sine;
}

float fastCos(float x)
{
    return stepAt(x).cosine;
}

void SinCos(float angle, float* sine, float* cosine)
{
    *sine = static_cast<float>(std::sin(double{angle}));
    *cosine = static_cast<float>(std::cos(double{angle}));
}

} // namespace kvmath
