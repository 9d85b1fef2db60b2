#include <kvmath/shift.hpp>

#include "tests/math/Signals.hpp"
#include "tests/support/Failures.hpp"

#include <functional>

namespace {

using namespace kvmath;
using namespace test;

/// Random scatter in two polarisations.
struct Scatter {
    explicit Scatter(std::size_t length, unsigned seed = 1)
        : s(noise(length, seed)), p(noise(length, seed + 100))
    {
    }

    /// With a phase, in turns, as a function of the place in the segment from 0 to 1.
    [[nodiscard]] Scatter turnedBy(const std::function<double(double)>& turns) const
    {
        Scatter turned = *this;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const Complex factor = phasor(turns(static_cast<double>(i) / static_cast<double>(s.size())));
            turned.s[i] *= factor;
            turned.p[i] *= factor;
        }
        return turned;
    }

    [[nodiscard]] Scatter withSpectrumRaisedBy(double bins) const
    {
        return turnedBy([=](double place) { return -bins * place; });
    }

    [[nodiscard]] Scatter delayedBy(std::ptrdiff_t samples) const
    {
        Scatter delayed = *this;
        std::ranges::rotate(delayed.s, delayed.s.end() - samples);
        std::ranges::rotate(delayed.p, delayed.p.end() - samples);
        return delayed;
    }

    Values s;
    Values p;
};

struct Found {
    double quality;
    double shift;
};

/// The last argument is the chirp of the float form and the scale of the double form.
template <class Real>
Found search(uint8_t type, const Scatter& reference, const Scatter& measured, int order, Real last,
             int keep = 0)
{
    const Split<Real> a(reference.s), b(reference.p), c(measured.s), d(measured.p);
    std::vector<Real> work(std::size_t{12} << order, NAN);
    Real quality = -1;
    Real shift = -1;
    const auto call = [&](auto... rest) {
        ShiftSegment(work.data(), type, a.re.data(), a.im.data(), b.re.data(), b.im.data(), c.re.data(),
                     c.im.data(), d.re.data(), d.im.data(), static_cast<int>(a.count), keep, order, rest...,
                     &quality, &shift);
    };
    if constexpr (std::is_same_v<Real, float>)
        call(0.0F, last);
    else
        call(last);
    return {quality, shift};
}

TEST(ShiftSegment, FindsTheSpectralShiftOfScatter)
{
    const Scatter reference(2000);
    const Found same = search(shiftOfSpectrum, reference, reference, 12, 0.0F);
    EXPECT_NEAR(same.quality, 1, 1e-5);
    EXPECT_NEAR(same.shift, 0, 1e-5);

    for (const double bins : {0.3, -7.6, 150.25}) {
        const Found found =
            search(shiftOfSpectrum, reference, reference.withSpectrumRaisedBy(bins), 12, 0.0F);
        EXPECT_NEAR(found.shift, bins, 0.05);
        EXPECT_GT(found.quality, 0.75);
    }
    EXPECT_LT(search(shiftOfSpectrum, reference, Scatter(2000, 2), 12, 0.0F).quality, 0.15);
}

TEST(ShiftSegment, TakesTheCentroidOfElevenLagsOfThePaddedCorrelation)
{
    // Detrended, these spectra are .5 -.5 -.5 .5 and 2 0 -6 4. From lag -4 to 3 their correlation has the
    // sizes 0 1 1 4 6 1 5 2, which over the lags -5 to 5, taken circularly, sum to 23 with a moment of 3.
    const auto withSpectrum = [](const Values& spectrum) {
        Scatter scatter(4);
        scatter.s = directDft(spectrum, -1);
        scatter.p = Values(4);
        return scatter;
    };
    const Found found =
        search(shiftOfSpectrum, withSpectrum({1, 0, 0, 1}), withSpectrum({8, 6, 0, 10}), 2, 0.0F);
    EXPECT_NEAR(found.quality, 6, 1e-5);
    EXPECT_NEAR(found.shift, 3.0 / 23, 1e-5);
}

TEST(ShiftSegment, TakesOffAChirpOfEitherSign)
{
    const Scatter reference(1001);
    for (const float chirp : {10.0F, -6.0F}) {
        const Scatter strained = reference.turnedBy([=](double place) {
            return chirp * std::abs(chirp) * (place - 0.5) * (place - 0.5) / (2 * std::numbers::pi);
        });
        EXPECT_NEAR(search(shiftOfSpectrum, reference, strained, 11, chirp).quality, 1, 1e-4);
        EXPECT_LT(search(shiftOfSpectrum, reference, strained, 11, -chirp).quality, 0.4);
    }
}

TEST(ShiftSegment, ARememberedReferenceNeverStandsInForAnother)
{
    const Scatter first(256);
    const auto qualityAgainstItself = [](const Scatter& scatter, uint8_t type, int order) {
        return search(type, scatter, scatter, order, 0.0F).quality;
    };
    for (int part = 0; part < 4; ++part) {
        Scatter changed = first;
        (part < 2 ? changed.s : changed.p).back() += part % 2 == 0 ? Complex(30, 0) : Complex(0, 30);
        EXPECT_NEAR(qualityAgainstItself(first, shiftOfSpectrum, 9), 1, 1e-5);
        EXPECT_NEAR(qualityAgainstItself(changed, shiftOfSpectrum, 9), 1, 1e-5) << part;
    }
    EXPECT_NEAR(qualityAgainstItself(first, shiftOfTrace, 9), 1, 1e-5);
    EXPECT_NEAR(qualityAgainstItself(first, shiftOfTrace, 8), 1, 1e-5);
}

TEST(ShiftSegment, FindsTheDelayOfATrace)
{
    const Scatter reference(1024);
    EXPECT_NEAR(search(shiftOfTrace, reference, reference.delayedBy(9), 10, 5.0F).shift, -9, 0.05);

    // A lone reflection: 100 samples fit twice into 256 points, which halves the result.
    Scatter lone(100);
    lone.s[40] = 1e4;
    EXPECT_NEAR(search(shiftOfTrace, lone, lone.delayedBy(6), 8, 0.0F).shift, -3, 0.01);

    // Half of the length is the first lag of all, so the centroid's window wraps.
    lone = Scatter(128);
    lone.s[32] = 1e4;
    EXPECT_NEAR(search(shiftOfTrace, lone, lone.delayedBy(64), 7, 0.0F).shift, 64, 0.05);
}

TEST(ShiftSegment, TheDoubleFormHasItsOwnScales)
{
    const Scatter reference(1000);
    const Found found = search(shiftOfSpectrum, reference, reference.withSpectrumRaisedBy(20), 11, 0.5);
    EXPECT_NEAR(found.shift, 20.0 / 1000 / 0.5, 0.1 / 1000 / 0.5);

    // Two transforms reverse the trace, so that keeping the first half keeps the later reflection: it moves
    // by 6 samples, and the stronger, earlier one by 30.
    Scatter before(512);
    Scatter after(512);
    before.s[100] = after.s[130] = 2e3;
    before.s[400] = after.s[406] = 1e3;
    EXPECT_NEAR(search(shiftOfTrace, before, after, 9, 0.001, 512).shift, 30, 0.1);
    EXPECT_NEAR(search(shiftOfTrace, before, after, 9, 0.001, 256).shift, 6, 0.1);
    // Padding doubles the lags and adds side lobes, which pull the lopsided centroid by up to half a lag.
    EXPECT_NEAR(search(shiftOfTrace, before, after, 10, 0.001, 512).shift, 30, 0.25);

    // Detrended, 1 0 0 1 is ±0.5, with a correlation of 0 .25 .5 .25 1 .25 .5 .25, which sums to 3. The 20
    // values around the peak go round it twice, and then over .5 .25 1 .25.
    Scatter tiny(4);
    tiny.s = directDft({1, 0, 0, 1}, -1);
    tiny.p = Values(4);
    EXPECT_NEAR(search(shiftOfSpectrum, tiny, tiny, 2, 1.0).quality, (8.0 / 20) / (3.0 / 8), 1e-12);
}

TEST(ShiftSegment, GivesNoNumberWhereThereIsNone)
{
    const Scatter scatter(16);
    EXPECT_EQ(search(0, scatter, scatter, 4, 0.0F).quality, -1);

    Scatter dark(16);
    dark.s = dark.p = Values(16);
    const Found found = search(shiftOfSpectrum, dark, scatter, 4, 0.0F);
    EXPECT_TRUE(std::isnan(found.quality) && std::isnan(found.shift));

    EXPECT_THROW(search(shiftOfSpectrum, scatter, scatter, 3, 0.0F), kv::TraceException);
    EXPECT_THROW(search(shiftOfTrace, Scatter(0), Scatter(0), 3, 1.0), kv::TraceException);
}

} // namespace
