/*
 * Works out from optics what the simulator should record, and compares that with its samples or
 * read-outs. A test changes the setup, connects a fibre and then sweeps, because a sweep records
 * with the settings of that moment. Single reflections are measured by fringeAmplitude, which
 * correlates a record with a known phase. Scattering fibre is looked at through traceOf, a Fourier
 * transform to delay, and two such traces are compared by likeness. LongRange samples in time
 * instead of in equal steps of frequency.
 */
#include "tests/simulator/BareHost.hpp"

#include <fftw3.h>

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;
using Trace = std::vector<Complex>;

// In m/s, which is also nm times GHz: c / 1550 is 193414 GHz. A delay in ns times a frequency in
// GHz is a phase in turns.
constexpr double c = 299792458;
constexpr double twoPi = 2 * std::numbers::pi;
// Light passes the fibre twice at an index of 1.5, which makes 10.007 ns for a metre.
constexpr double nsPerM = 2 * 1.5 / 0.299792458;
// The fringe amplitude in counts for a reflection of 0 dB; one of -40 dB gives 1600.
constexpr double fullCounts = 160000;

double delayOf(double positionM)
{
    // Position 0 already has 22 ns of delay, so 3 m stands at 52.02 ns.
    return 22 + nsPerM * positionM;
}

Complex turned(double turns)
{
    return std::polar(1.0, twoPi * turns);
}

double hann(std::size_t n, std::size_t size)
{
    // Averages 1 over a record, so amplitudes need no correction for the window.
    return 1 - std::cos(twoPi * static_cast<double>(n) / static_cast<double>(size));
}

/// The complex amplitude of the fringes whose phase in turns at sample n is given.
template <class Phase>
Complex fringeAmplitude(std::size_t channel, Phase turnsAt)
{
    // Turning the samples back by the expected phase leaves a constant, which the average keeps
    // while other delays cancel. The sum is subtracted because the records are inverted, and
    // doubled because a real fringe has half its amplitude in each of two conjugate parts.
    const auto samples = sim::recordedSamples(channel);
    Complex sum;
    for (std::size_t n = 0; n < samples.size(); ++n)
        sum -= samples[n] * hann(n, samples.size()) * turned(-turnsAt(static_cast<double>(n)));
    return 2.0 * sum / static_cast<double>(samples.size());
}

Complex amplitudeAt(std::size_t channel, double delayNs, double startNm)
{
    // The frequency falls by 1/400 GHz from one sample to the next, so a delay of 400 ns would
    // turn by a full turn per sample.
    return fringeAmplitude(channel, [&](double n) { return delayNs * (c / startNm - n / 400); });
}

/// The field that returns from each delay step.
Trace traceOf(std::size_t channel, std::size_t first, std::size_t size)
{
    // Delay steps are 400 ns / size wide, and the scale gives a field of 1 the modulus 1, but
    // leaves the records' inversion in. at() throws if the record is shorter than the part asked
    // for.
    const auto samples = sim::recordedSamples(channel);
    Trace trace(size);
    for (std::size_t n = 0; n < size; ++n)
        trace[n] = samples.at(first + n) * 2 / fullCounts / static_cast<double>(size);
    auto* data = reinterpret_cast<fftw_complex*>(trace.data());
    // The backward transform suits the falling frequency: a delay d turns by -d / 400 per sample
    // and lands in step d / 400 * size, not in its mirror image. FFTW_ESTIMATE plans without
    // overwriting the array, which is already filled. std::complex has the layout of fftw_complex,
    // so the transform works in place.
    fftw_plan plan = fftw_plan_dft_1d(static_cast<int>(size), data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return trace;
}

std::size_t stepOf(const Trace& trace, double positionM)
{
    // With 131072 steps, position 0 is step 7209. Positions below about -2.2 m have a negative
    // delay, which the unsigned step cannot hold.
    return static_cast<std::size_t>(
        std::lround(delayOf(positionM) / 400 * static_cast<double>(trace.size())));
}

Complex innerProduct(const Trace& a, const Trace& b, double fromM, double toM)
{
    // Both traces must have the same size, as the steps are worked out from the first. The angle
    // of the sum is the phase by which a leads b.
    Complex sum;
    for (std::size_t step = stepOf(a, fromM); step < stepOf(a, toM); ++step)
        sum += a[step] * std::conj(b[step]);
    return sum;
}

/// 1 for the same field, about 0 for unrelated ones.
Complex likeness(const Trace& a, const Trace& b, double fromM, double toM)
{
    return innerProduct(a, b, fromM, toM) /
           std::sqrt(innerProduct(a, a, fromM, toM) * innerProduct(b, b, fromM, toM));
}

class Optics : public test::BareHost {
protected:
    // Comes after the base's sim::setUp, which would undo it. With equal responses the powers of
    // channels 1 and 5 may simply be added.
    Optics() { sim::setup().optics.p = sim::setup().optics.s = {}; }
};

TEST_F(Optics, AReflectionHasItsAmplitudePhaseAndPolarisation)
{
    sim::setup().optics.s = {.level = 0.8, .slopePerNm = 0.01};
    sim::connect({.reflections = {{3, -30, {.angleRad = 0.3, .phaseRad = 1}}, {25, -30}},
                  .losses = {{1, 1.5}, {4, 9}}});
    sweep(1540, 4096);

    // The loss of 1.5 dB at 1 m is passed twice, which makes -33 dB or 3582 counts. The loss at 4
    // m lies behind the reflection and does not count.
    const double amplitude = fullCounts * std::pow(10, -33.0 / 20);
    // The slope counts from 1550 nm, and after 2048 samples (5.12 GHz) the laser is at 1540.04 nm,
    // 9.96 nm below.
    const double responsivity = 0.8 * (1 - 0.01 * 9.96); // in the middle of the sweep
    EXPECT_LT(std::abs(amplitudeAt(1, delayOf(3), 1540) - amplitude * std::cos(0.3)), 1);
    EXPECT_LT(std::abs(amplitudeAt(5, delayOf(3), 1540) -
                       responsivity * amplitude * std::sin(0.3) * std::polar(1.0, 1.0)),
              1);
    // 25 m is 272 ns, beyond the 200 ns that real samples 1/400 GHz apart can tell. Were it folded
    // back to 128 ns, this sum would still find it.
    EXPECT_LT(std::abs(amplitudeAt(1, delayOf(25), 1540)), 1) << "beyond the range, and not aliased";
}

TEST_F(Optics, TheMotorsTurnThePolarisationAndLoseNoLight)
{
    sim::connect(sim::referenceReflector());
    sim::setMotorPosition(4, 7000);
    sim::setMotorPosition(5, 5250);
    sweep(1540, 4096);
    const double p = std::norm(amplitudeAt(1, delayOf(1), 1540) / fullCounts);
    const double s = std::norm(amplitudeAt(5, delayOf(1), 1540) / fullCounts);
    // The reflector returns -20 dB whatever the motors do; they just share it out, here as 0.00146
    // and 0.00854.
    EXPECT_NEAR(p + s, 0.01, 1e-5);
    EXPECT_NEAR(s - p, 0.01 * std::cos(twoPi / 8), 1e-5);
}

TEST_F(Optics, GainFollowsTheLoadedDacUntilTheConverterClips)
{
    sim::connect({.reflections = {{3, -30, {.angleRad = 0}}}});
    const auto gainWith = [&](int dac, bool load) {
        write(0x4142, dac, 2);
        write(0x4111, load ? 1 : 0);
        sweep(1540, 4096);
        // Divides by the amplitude at -30 dB, 5060 counts, so that the result is the gain alone.
        return std::abs(amplitudeAt(1, delayOf(3), 1540)) / fullCounts / std::pow(10, -1.5);
    };
    // Comes first, while this test has not yet loaded a value: writing the DAC alone must change
    // nothing.
    EXPECT_NEAR(gainWith(2100, false), 1, 0.001);
    // Four times 5060 counts still fits a 16-bit word, so the clipping flag stays 0.
    EXPECT_NEAR(gainWith(2100, true), 4, 0.004);
    EXPECT_EQ(sim::peekRegister(0x4102), 0);
    EXPECT_LT(gainWith(2600, true), 7.5);
    EXPECT_EQ(sim::peekRegister(0x4102), 0x80);
    // Bit 1 is channel 1, which gets all the light at angle 0.
    EXPECT_EQ(sim::peekRegister(0x4132), 0x02);
}

TEST_F(Optics, ScatterHasItsLevelInsideBeforeAndBehindALoss)
{
    constexpr std::size_t size = 1 << 17;
    sim::connect({.lengthM = 8, .losses = {{4, 1}}});
    sweep(1540, size);
    const Trace p = traceOf(1, 0, size);
    const Trace s = traceOf(5, 0, size);
    const auto dbPerMm = [&](double fromM, double toM) {
        // Adds both channels, because scattered light may return in either polarisation.
        const double power = std::abs(innerProduct(p, p, fromM, toM) + innerProduct(s, s, fromM, toM));
        return 10 * std::log10(power / (toM - fromM) / 1000);
    };
    // A metre holds 6500 speckles, which leave 0.05 dB of doubt.
    EXPECT_NEAR(dbPerMm(-1.9, -0.1), -103.5, 0.15);
    EXPECT_NEAR(dbPerMm(0.1, 3.9), -100, 0.1);
    // The loss of 1 dB is passed on the way there and back. The ranges keep 0.1 m away from the
    // borders.
    EXPECT_NEAR(dbPerMm(4.1, 7.9), -102, 0.1);
    EXPECT_LT(dbPerMm(8.1, 17), -133);
}

TEST_F(Optics, SweepsOfDifferentRangesSeeTheSameGlass)
{
    constexpr std::size_t size = 1 << 14;
    constexpr std::size_t lead = 30001;
    sim::connect({.lengthM = 6, .losses = {{2, 1}}});
    sweep(1540, size);
    const Trace narrow = traceOf(1, 0, size);

    // Starts 30001 / 400 = 75 GHz higher, about 0.593 nm shorter, so that sample 30001 of this
    // sweep has the frequency of sample 0 of the narrow one.
    sim::setup().laser.wavelengthErrorNm = c / (c / 1540 + lead / 400.0) - 1540;
    sweep(1540, lead + 2 * size);
    EXPECT_GT(likeness(narrow, traceOf(1, lead, size), -2, 6).real(), 0.999);

    // Another seed is another glass: the same frequencies no longer give a like trace.
    sim::setup().fibre.seed = 2;
    sweep(1540, lead + size);
    EXPECT_LT(std::abs(likeness(narrow, traceOf(1, lead, size), 0, 6)), 0.1);
}

TEST_F(Optics, StrainAndHeatShiftTheSpectrumAndDelayWhatLiesBehind)
{
    constexpr std::size_t size = 1 << 13;
    sim::connect({.lengthM = 4});
    sweep(1550, size);
    const Trace rest = traceOf(5, 0, size);

    // 6 and 4 GHz, which is 4000 samples in all.
    sim::setup().fibre.stretches = {{1, 2, 6 * 6.668, 0}, {1, 2, 0, 4 * 0.8014}};
    sweep(1550, size + 4000);
    const Trace strained = traceOf(5, 0, size);
    // The real part also checks the phase, which must not change before the stretch.
    EXPECT_GT(likeness(strained, rest, 0.1, 0.9).real(), 0.99);
    EXPECT_LT(std::abs(likeness(strained, rest, 1.1, 1.9)), 0.3);
    // The strained metre shows its old pattern 10 GHz lower, which is 4000 samples later. The
    // modulus is compared, as the phase need not match.
    EXPECT_GT(std::abs(likeness(traceOf(5, 4000, size), rest, 1.1, 1.9)), 0.99);

    // The shift of 10 GHz in 193414 lengthens the metre's delay by the same fraction, 0.00052 ns.
    // That is far less than a delay step of 0.049 ns, but turns the light behind by about 100.06
    // turns, which are taken out before the comparison.
    const double addedNs = nsPerM * 10 / (c / 1550);
    const double middleGhz = c / 1550 - size / 2.0 / 400;
    EXPECT_GT((likeness(strained, rest, 2.1, 3.9) * turned(-addedNs * middleGhz)).real(), 0.99);
}

TEST_F(Optics, TheGasCellDipsAtItsLinesInBothBands)
{
    for (const auto& [band, lineNm] :
         {std::pair{sim::Band::nm1550, 1543.1143}, std::pair{sim::Band::nm1310, 1297.0701}}) {
        // Replaces the whole setup. Without noise, the samples at the bottom of the line are equal
        // and can be counted.
        sim::setUp({.band = band, .laser = {.wavelengthErrorNm = 0.1}, .converter = {.noiseCounts = 0}});
        sweep(lineNm - 0.2, 16384);
        const auto inverted = sim::recordedSamples(3);
        // Channel 3 is inverted too, so the dip is a maximum. max_element finds the first of the
        // equal samples, and half their count leads to the middle.
        const auto bottom = std::ranges::max_element(inverted);
        const double centre =
            static_cast<double>(bottom - inverted.begin()) + std::ranges::count(inverted, *bottom) / 2.0;
        // The error makes the sweep start 0.1 nm before the line, which is about 5036 samples at
        // 1543 nm and 7128 at 1297 nm.
        EXPECT_NEAR(centre, 400 * (c / (lineNm - 0.1) - c / lineNm), 2);
        EXPECT_GT(*bottom - inverted.front(), 3000);
    }
}

TEST_F(Optics, PhaseNoiseGrowsWithDelayAndTheAuxiliaryChannelSharesIt)
{
    sim::setup().laser.frequencyNoiseMhz = 0.2;
    const double positionM = (150 - 22) / nsPerM;
    sim::connect({.reflections = {{positionM, -30, {.angleRad = 0}}}});
    sweep(1540, 1 << 15);

    const auto peak = [](std::size_t channel, double ns) { return amplitudeAt(channel, ns, 1540); };
    // 0.2 MHz over 150 ns is 0.188 rad. Normally distributed phase noise lowers the mean fringe by
    // exp(-rms² / 2), to 0.982.
    const double rmsRad = twoPi * 150 * 0.2e-3;
    EXPECT_NEAR(std::abs(peak(1, 150)) / fullCounts / std::pow(10, -1.5), std::exp(-rmsRad * rmsRad / 2),
                0.002);
    Complex shared;
    double power = 0;
    // Looks 0.1 to 1 ns beside the peaks, where the window has faded (a step is 0.012 ns) and the
    // noise shows.
    for (int step = 10; step <= 100; ++step) {
        const Complex aux = peak(0, 100 + 0.01 * step) / peak(0, 100);
        shared += peak(1, 150 + 0.01 * step) / peak(1, 150) * std::conj(aux);
        power += std::norm(aux);
    }
    // Phase noise is proportional to delay, so at 150 ns it is 1.5 times that of the auxiliary
    // channel at 100 ns. The quotient is a least-squares fit of that factor.
    EXPECT_LT(std::abs(shared / power - 1.5), 0.02);
}

TEST_F(Optics, DispersionLengthensTheDelayTowardHigherFrequencies)
{
    sim::setup().optics.dispersionFsPerGhz = 500;
    sim::connect({.reflections = {{3, -40, {.angleRad = 0}}}});
    sweep(1549, 1 << 15);
    const auto turnsAt = [](double n) {
        const double ghz = c / 1549 - n / 400;
        // The phase is the integral of the delay over frequency, hence the half and the square. At
        // 1549 nm, 125 GHz above 1550 nm, the delay is 0.062 ns longer.
        return delayOf(3) * ghz + 500e-6 / 2 * std::pow(ghz - c / 1550, 2);
    };
    EXPECT_LT(std::abs(fringeAmplitude(1, turnsAt) - fullCounts / 100), 1);
}

TEST_F(Optics, TheSignalProcessorKeepsTheNeighbourhoodOfOneDelay)
{
    // The mixer stands at 100 ns, and its output spans 3.125 ns to either side.
    const auto at = [](double ns) { return (ns - 22) / nsPerM; };
    sim::setup().optics.internalFibreM = 0;
    // The second reflection is 3.4 ns from the mixer, just outside the span. Unless filtered out,
    // it would fold to 102.85 ns, next to the first.
    sim::connect({.reflections = {{at(102.9), -40, {.angleRad = 0}}, {at(96.6), -40, {.angleRad = 0}}}});
    for (const auto& [patch, gain] : {std::pair{4, 4.24544}, std::pair{3, 2.12272}}) {
        sim::setup().fpgaVersion[2] = static_cast<std::uint8_t>(patch);
        write(0x4028, 0x12);
        sweep(1540, 1 << 14);
        write(0x4220, 1 << 23, 4);
        write(0x4230, 2);
        // One point takes 64 samples, so the 31 left over give none: 192 points of two words.
        prepareReadOut(0x01, 0x02, 400, 192 * 64 + 31);
        const auto words = receive();
        ASSERT_EQ(words.size(), 2 * 192);
        for (std::size_t point = 64; point < 192; ++point) {
            const double n = 302 + 1960 + 64.0 * static_cast<double>(point - 64);
            // The mixer takes 100 ns out of the turning from sample to sample, which leaves 2.9
            // ns. The phase at the start keeps the full delay. Mixing keeps one of the fringe's
            // two conjugate halves, hence the 2.
            const Complex expected = -gain * fullCounts / 100 / 2 * turned(102.9 * c / 1540 - 2.9 * n / 400);
            ASSERT_LT(std::abs(Complex(words[2 * point], words[2 * point + 1]) - expected), 10) << point;
        }
    }
}

/// A sweep of 10 nm/s with a 2 % ripple at 5 kHz, sampled in time, and a reflection at 1 km.
class LongRange : public Optics {
protected:
    static constexpr std::size_t size = 1 << 15;
    static constexpr double triggerNs = 1024;

    // Sweeps here, after all settings are made, so that the tests just examine the record. It
    // lasts 410 µs, about two periods of the ripple.
    LongRange()
    {
        sim::setup().optics.triggerDelayNs = triggerNs;
        sim::setup().optics.internalFibreM = 0;
        sim::setup().laser.rippleHz = 5000;
        sim::connect({.reflections = {{(10000 - 22) / nsPerM, -40, {.angleRad = 0}}}});
        write(0x4130, 0xA8);
        write(0x4131, 0x22);
        sweep(1550, size);
    }

    /// The laser's phase at one time less that at an earlier one, in turns: the integral of its frequency.
    static double phaseOver(double endNs, double lengthNs)
    {
        const double nmPerNs = 1e-8;
        const double radPerNs = twoPi * 5000e-9;
        const double beginNs = endNs - lengthNs;
        // The frequency c / wavelength, integrated over a steady sweep, is a logarithm. log1p is
        // needed: the ratio differs from 1 by about 1e-8, and rounding it in a plain log could
        // cost some 3 turns.
        const double smooth = c / nmPerNs * std::log1p(nmPerNs * lengthNs / (1550 + nmPerNs * beginNs));
        // The ripple is in the speed, so it is integrated twice to give a phase, and divided twice
        // by its angular frequency: 25.3 turns.
        const double ripple = 0.02 * nmPerNs * c / 1550 / 1550 / radPerNs / radPerNs;
        return smooth + ripple * (std::cos(radPerNs * endNs) - std::cos(radPerNs * beginNs));
    }
};

TEST_F(LongRange, EachInterferometerSeesTheLaserAtItsOwnTimes)
{
    // Samples are 12.5 ns apart. The trigger interferometer compares the laser with itself 1024 ns
    // earlier, the reflection 10000 ns earlier and with 200 ns of lag.
    const Complex trigger = fringeAmplitude(3, [](double n) { return phaseOver(12.5 * n, triggerNs); });
    const Complex echo = fringeAmplitude(1, [](double n) { return phaseOver(12.5 * n - 200, 10000); });
    EXPECT_LT(std::abs(trigger - 8000.0), 8);
    EXPECT_LT(std::abs(echo - fullCounts / 100), 2);
}

TEST_F(LongRange, TheExtendedProcessorHoldsAReflectionStillAndReportsThePhase)
{
    write(0x4233, 1);
    // The delay of the reflection in samples: 800.
    write(0x4236, 10000 / 12.5, 2);
    // Comes to 51200, which fits the two bytes.
    write(0x4234, (1 << 22) * 12.5 / triggerNs, 2);
    prepareReadOut(0x01, 0x02, 0, 400 * 64 + 63);
    const auto words = receive();
    ASSERT_EQ(words.size(), 3 * 400);

    const auto triggerTurns = [](std::size_t point) {
        const double ns = 12.5 * (1960 + 64 * (static_cast<double>(point) - 64));
        // The phase over the reflection's delay, scaled down to the delay of the trigger
        // interferometer.
        return phaseOver(ns - 200, 10000) * triggerNs / 10000;
    };
    double reportedRad = 0;
    for (std::size_t point = 65; point < 400; ++point) {
        // The expected value has no turning part: following the laser's phase cancels the sweep
        // and its ripple.
        ASSERT_LT(std::abs(Complex(words[3 * point], words[3 * point + 1]) + 4.24544 * fullCounts / 200), 5);
        // The third word is the change of phase per sample, so 64 of them make a point. The
        // changes are added up from point 64, so one wrong point would spoil the rest.
        reportedRad += words[3 * point + 2] / 5535.1929 * 64;
        ASSERT_NEAR(reportedRad, twoPi * (triggerTurns(64) - triggerTurns(point)), 0.015) << point;
    }
}

} // namespace
