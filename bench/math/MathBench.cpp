/*
 * Times single KvMath routines against FFT yardsticks. Each body builds its input and work space
 * once, then hands Run::compare a lambda that is called in every round. Where a round needs
 * preparation, the lambda times the routine itself and returns those seconds; otherwise it returns
 * nothing and is timed whole.
 */
#include <kvmath/array.hpp>
#include <kvmath/resample.h>
#include <kvmath/shift.hpp>
#include <kvmath/transform.h>

#include "bench/support/Yardsticks.hpp"

#include <cmath>

namespace {

using namespace bench;

constexpr int shortRounds = 20000;

template <uint32_t points>
void repeatTransform(Run& run)
{
    std::vector<float> re = noise(points, 1);
    std::vector<float> im = noise(points, 2);
    run.compare(fft(points), [&] {
        // There and back, so that the values keep their size.
        const auto transform = [&](int8_t type) { require(doFFT_32(re.data(), im.data(), points, type)); };
        // Left out of the time. It also touches the data just before the timed call, as the
        // yardstick does with a transform of its own.
        transform(KV_FFT_INVERSE);
        return timed([&] { transform(KV_FFT_FORWARD); });
    });
}

/// Each search has a new reference, so that none profits from the one before.
void searchShift(Run& run)
{
    constexpr int order = 12;
    constexpr int length = 2000;
    constexpr int places = 100;
    // Eight segments lie end to end, with room to slide them. At the last place, 99, the eighth
    // ends before index 99 + 16000 = 16099, within the 16100 values.
    const std::vector<float> scatter = noise(8 * length + places);
    // Twelve floats for each of the 4096 points, 49152 in all.
    std::vector<float> work(12 << order);
    int place = 0;
    run.compare(shiftTransforms(1), [&] {
        place = (place + 1) % places;
        const auto part = [&](int index) { return &scatter[place + index * length]; };
        float quality = 0;
        float shift = 0;
        kvmath::ShiftSegment(work.data(), kvmath::shiftOfSpectrum, part(0), part(1), part(2), part(3),
                             part(4), part(5), part(6), part(7), length, length, order, 0, -6, &quality,
                             &shift);
    });
}

void rollMedian(Run& run)
{
    const std::vector<float> in = noise(points2M);
    std::vector<float> out(points2M);
    uint32_t elapsedMs = 0;
    run.compare(fft(points4M),
                [&] { kvmath::rolling_median(in.data(), out.data(), points2M, 10001, &elapsedMs); });
}

void linearize(Run& run)
{
    // The sweep wanders by up to 40 samples, so that hardly a grid point hits a sample.
    std::vector<double> positions(points4M);
    // The sine changes by at most 40 * 1e-4 = 0.004 per step, so the positions wander but still
    // rise with every sample.
    for (uint32_t i = 0; i < points4M; ++i)
        positions[i] = i + 40 * std::sin(i * 1e-4);
    const std::vector<float> signal = noise(points4M);
    std::vector<double> work(std::size_t{2} * points4M);
    run.compare(fft(points4M), [&] {
        // Fresh copies, made outside the timed part, give each round the same input whatever the
        // call writes into them.
        std::vector<double> s(signal.begin(), signal.end());
        std::vector<double> p(signal.rbegin(), signal.rend());
        return timed([&] {
            linearizeData_SincInterp_SandP(positions.data(), s.data(), p.data(), points4M, work.data(), 1,
                                           26);
        });
    });
}

const Figure smallTransform{"doFFT_32/4096", {.atMost = 1.4, .rounds = shortRounds}, repeatTransform<4096>};
const Figure largeTransform{"doFFT_32/4M", {.atMost = 1.4}, repeatTransform<points4M>};
const Figure shiftSearch{"ShiftSegment/4096", {.atMost = 1.6, .rounds = shortRounds}, searchShift};
const Figure median{"rolling_median/2M", {.atMost = 4}, rollMedian};
const Figure sincLinearisation{"sinc_linearisation/4M", {.atMost = 3}, linearize};

} // namespace
