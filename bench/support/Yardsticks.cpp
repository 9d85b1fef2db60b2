#include "bench/support/Yardsticks.hpp"

#include <fftw3.h>

#include <algorithm>
#include <memory>
#include <random>

namespace bench {

Yardstick fft(std::uint32_t points)
{
    const std::shared_ptr<float> data(fftwf_alloc_real(std::size_t{2} * points), fftwf_free);
    auto* values = reinterpret_cast<fftwf_complex*>(data.get());
    const std::shared_ptr<fftwf_plan_s> plan(
        fftwf_plan_dft_1d(static_cast<int>(points), values, values, FFTW_FORWARD, FFTW_ESTIMATE),
        fftwf_destroy_plan);

    // Zeros take as long as other numbers, and stay finite however often they are transformed.
    std::fill_n(data.get(), std::size_t{2} * points, 0.0F);
    const auto measure = [data, plan] {
        const auto transform = [&] { fftwf_execute(plan.get()); };
        transform(); // The other work has pushed the data and the plan out of the processor's caches.
        return timed(transform);
    };
    return {"F(" + (points == points4M ? "4M" : std::to_string(points)) + ")", measure};
}

Yardstick shiftTransforms(int searches)
{
    const std::string times = searches == 1 ? "" : std::to_string(searches) + " ";
    return {times + "(4 F(4096) + 3 F(8192))", [=, spectrum = fft(4096), correlation = fft(8192)] {
                return searches * (4 * spectrum.measure() + 3 * correlation.measure());
            }};
}

std::vector<float> noise(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1, 1);
    std::vector<float> values(count);
    std::ranges::generate(values, [&] { return distribution(generator); });
    return values;
}

} // namespace bench
