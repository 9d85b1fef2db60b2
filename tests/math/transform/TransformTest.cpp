/*
 * Checks the Fourier transforms of kvmath against directDft: the one-call forms, the reusable
 * handle, VexaFFT, the separation of two real signals, and the fast sine table. Type 1 is unscaled
 * and type -1 divides by the length, so one undoes the other. Depending on the function, an error
 * arrives as a status or as an exception, which kv::guarded turns into a status. The thread limit
 * and the sine table are not tied to a handle and outlast the test that sets them.
 */
#include <kvmath/transform.hpp>

#include "tests/math/Signals.hpp"
#include "tests/support/Failures.hpp"

#include <thread>

namespace {

using namespace kvmath;
using namespace test;
using testing::ElementsAre;

TEST(Transform, MatchesTheDefinitionAtAnyLength)
{
    for (const uint32_t n : {1, 2, 3, 64, 97, 360, 512}) {
        for (const int8_t type : {1, -1}) {
            SCOPED_TRACE(kv::toText(n, " points, type ", type));
            const Values expected = directDft(noise(n), type);
            // A sum of n random terms grows like sqrt(n), and type -1 then divides by n. For n =
            // 64 the tolerance is scaled by 8 or by 1/8.
            const double size = type > 0 ? std::sqrt(n) : 1 / std::sqrt(n);

            Split<double> wide(noise(n));
            ASSERT_TRUE(succeeds(doFFT(wide.re.data(), wide.im.data(), n, type)));
            EXPECT_LT(wide.distanceTo(expected), 1e-14 * size);

            Split<float> narrow(noise(n));
            ASSERT_TRUE(succeeds(doFFT_32(narrow.re.data(), narrow.im.data(), n, type)));
            EXPECT_LT(narrow.distanceTo(expected), 1e-6 * size);
        }
    }
}

TEST(Transform, ALargeOneFindsAToneOnAnyNumberOfThreads)
{
    constexpr uint32_t n = 1 << 19;
    constexpr uint32_t bin = 123457;
    // i * bin reaches 6.5e10, which a double holds exactly. Taking it modulo n keeps the angle
    // under one turn, so large i lose no accuracy.
    const Split<float> tone(sampled(n, [](double i) { return phasor(std::fmod(i * bin, n) / n); }));
    Values expected(n);
    expected[bin] = 1;
    for (const uint32_t threads : {3, 1}) {
        setMklMaxThreads(threads);
        Split<float> data = tone;
        ASSERT_TRUE(succeeds(doFFT_32(data.re.data(), data.im.data(), n, KV_FFT_INVERSE)));
        EXPECT_LT(data.distanceTo(expected), 1e-6) << threads;
    }
}

TEST(Transform, ThreadsShareMoreLengthsThanAreCached)
{
    const auto transformMany = [](unsigned seed) {
        for (uint32_t round = 0; round < 120; ++round) {
            // 29 is prime, so each seed from 1 to 4 runs through all lengths from 8 to 36, in an
            // order of its own.
            const uint32_t n = 8 + (round * seed) % 29;
            Split<double> data(noise(n, seed));
            ASSERT_EQ(doFFT(data.re.data(), data.im.data(), n, 1), 0);
            ASSERT_LT(data.distanceTo(directDft(noise(n, seed), 1)), 1e-13);
        }
    };
    // The threads are joined when this vector goes out of scope, before the test ends.
    std::vector<std::jthread> threads;
    for (unsigned seed = 1; seed <= 4; ++seed)
        threads.emplace_back(transformMany, seed);
}

TEST(Transform, AFailureLeavesTheDataAndSaysWhy)
{
    Split<float> data(noise(8));
    EXPECT_TRUE(failsWith(doFFT_32(data.re.data(), data.im.data(), 8, 2), -1,
                          "invalid transform type\nFFT transformation failed\n"));
    EXPECT_TRUE(failsWith(doFFT_32(data.re.data(), data.im.data(), 0, 1), -1,
                          "Failed to create MKL descriptor\nFFT transformation failed\n"));
    const LogCapture log;
    EXPECT_EQ(doFFT_32(data.re.data(), nullptr, 8, 1), -1);
    EXPECT_THAT(log.texts(), ElementsAre("Variable imag not allowed to be NULL.", "Internal Error."));
    EXPECT_EQ(data.distanceTo(noise(8)), 0);
}

TEST(TransformHandle, WorksInTheCallersBufferAtAnyAlignment)
{
    constexpr uint32_t n = 128;
    // 128 complex floats take 1024 bytes, hence the refusal of 1023. The spare element lets the
    // buffer begin 4 bytes later in the second round.
    std::vector<float> storage(2 * n + 1);
    for (const std::size_t offset : {0, 1}) {
        std::ranges::fill(storage, 0.0F);
        auto* buffer = reinterpret_cast<uint8_t*>(&storage[offset]);
        EXPECT_TRUE(failsWith(kv::guarded([&] { SetupMklFFT(1, n, buffer, 1023); }), -1, "Internal Error."));

        FFTHandle* handle = SetupMklFFT(1, n, buffer, 1024);
        Split<float> data(noise(n));
        ComputeMklFFT(handle, 1, data.re.data(), data.im.data(), n);
        EXPECT_LT(data.distanceTo(directDft(noise(n), 1)), 1e-5);
        ComputeMklFFT(handle, -1, data.re.data(), data.im.data(), n);
        EXPECT_LT(data.distanceTo(noise(n)), 1e-6);
        CleanupMklFFT(handle);
        // Shows that the work was done in the caller's memory, which the vector still owns after
        // the clean-up.
        EXPECT_NE(storage[n], 0);
    }
}

TEST(TransformHandle, RefusesAnotherPrecisionOrLength)
{
    // The handle is for single precision and 16 points. The arrays are long enough for the lengths
    // passed, so the mismatch with the handle is the sole reason to fail.
    FFTHandle* handle = SetupMklFFT(1, 16);
    Split<double> wide(noise(16));
    Split<float> narrow(noise(32));
    const LogCapture log;
    EXPECT_THROW(ComputeMklFFT(handle, 1, wide.re.data(), wide.im.data(), 16), kv::TraceException);
    EXPECT_THROW(ComputeMklFFT(handle, 1, narrow.re.data(), narrow.im.data(), 32), kv::TraceException);
    EXPECT_THAT(log.texts(),
                ElementsAre("Variable hand->sglPrecision has value 1 which does not equal target value 0.",
                            "Internal Error.",
                            "Variable hand->numElem has value 16 which does not equal target value 32.",
                            "Internal Error."));
    CleanupMklFFT(handle);
}

TEST(VexaFFT, MatchesTheDefinitionAndTakesOnlyPowersOfTwo)
{
    for (const uint32_t n : {1, 2, 256}) {
        for (const int8_t type : {1, -1}) {
            Split<double> data(noise(n));
            VexaFFT(type, data.re.data(), data.im.data(), n);
            const double size = type > 0 ? std::sqrt(n) : 1 / std::sqrt(n);
            EXPECT_LT(data.distanceTo(directDft(noise(n), type)), 1e-6 * size) << n;
        }
    }
    // A quarter of a turn in single precision is this much too long.
    Split<double> impulse({0, 1, 0, 0});
    // The exact result is cos(90 degrees) = 0. The expected -4.37e-8 is the cosine of the float
    // nearest to pi / 2.
    VexaFFT(1, impulse.re.data(), impulse.im.data(), 4);
    EXPECT_NEAR(impulse.re[1], -4.371139e-8, 1e-14);

    Split<double> data(noise(12));
    EXPECT_THROW(VexaFFT(1, data.re.data(), data.im.data(), 12), kv::TraceException);
    EXPECT_THROW(VexaFFT(1, data.re.data(), data.im.data(), 0), kv::TraceException);
    EXPECT_TRUE(failsWith(kv::guarded([&] { VexaFFT(0, data.re.data(), data.im.data(), 8); }), -1,
                          "Transform type set incorrectly as 0\n"));
}

TEST(RecoverIndFFT, SeparatesTheSpectraOfTwoRealSignals)
{
    // With z = x + iy, bin k of x is half the sum of Z[k] and the conjugate of Z[n - k], and y
    // comes from their difference. Bin 0 pairs with itself.
    constexpr uint32_t n = 15;
    const Values both = noise(n);
    const Values first = directDft(sampled(n, [&](double i) { return both[std::lround(i)].real(); }), 1);
    const Values second = directDft(sampled(n, [&](double i) { return both[std::lround(i)].imag(); }), 1);
    const Split<double> packed(directDft(both, 1));
    Split<double> out1{Values(n)};
    Split<double> out2{Values(n)};
    const auto recover = [&](uint32_t start, uint32_t len, double* out1Re, uint8_t selection) {
        return kv::guarded([&] {
            return RecoverIndFFT(packed.re.data(), packed.im.data(), n, start, len, out1Re, out1.im.data(),
                                 out2.re.data(), out2.im.data(), selection);
        });
    };

    ASSERT_TRUE(succeeds(recover(0, n, out1.re.data(), recoverBoth)));
    EXPECT_LT(out1.distanceTo(first), 1e-13);
    EXPECT_LT(out2.distanceTo(second), 1e-13);

    ASSERT_TRUE(succeeds(recover(4, 3, nullptr, recoverSecond)));
    EXPECT_LT(out1.distanceTo(first), 1e-13);
    // Three bins from 4 on are written to the front of the output, so its element 3 still holds
    // second[3] from the call before. The first signal is not asked for, which is why its null
    // pointer is accepted.
    EXPECT_LT(out2.distanceTo({second[4], second[5], second[6], second[3]}), 1e-13);

    EXPECT_TRUE(failsWith(recover(0, n, nullptr, recoverFirst), -1, "Null array passed in\n"));
    EXPECT_TRUE(failsWith(recover(0, n, nullptr, 3), -1, "Invalid extranction selection selected: 3\n"));
    // 15 bins from bin 1 on would run past the end.
    EXPECT_TRUE(failsWith(recover(1, n, nullptr, recoverSecond), -1, "Internal Error."));
}

TEST(FastTrig, ReadsTheStepAtOrBelowTheAngle)
{
    // The result is NaN until setupFastTrig has run, so this holds only if nothing in the process
    // has called it before.
    EXPECT_TRUE(std::isnan(fastSin(1)));
    setupFastTrig(12);
    // 1 rad and 7.3 rad both lie in the step that begins at 30 degrees.
    for (const float angle : {1.0F, 7.3F}) {
        EXPECT_FLOAT_EQ(fastSin(angle), 0.5F);
        // 1 rad is 57.3 degrees and 7.3 rad is 58.3 after a full turn, so both read sin(30) = 0.5.
        // A negative angle mirrors that value; stepping down from -57.3 to -60 degrees would give
        // -0.87.
        EXPECT_FLOAT_EQ(fastSin(-angle), -0.5F);
        EXPECT_FLOAT_EQ(fastCos(-angle), std::sqrt(0.75F));
    }
    EXPECT_TRUE(std::isnan(fastCos(HUGE_VALF)));

    float sine = 0;
    float cosine = 0;
    SinCos(1, &sine, &cosine);
    EXPECT_FLOAT_EQ(sine, 0.84147098F);
    EXPECT_FLOAT_EQ(cosine, 0.54030231F);
}

} // namespace
