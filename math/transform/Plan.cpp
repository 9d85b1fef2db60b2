#include "math/transform/Plan.hpp"

#include "math/LogModules.hpp"

#include <kvmath/transform.hpp>

#include <KvCore/platform/System.hpp>

#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <thread>
#include <vector>

namespace kvmath {
namespace {

/// A thread with less to do than this costs more than it gains.
constexpr std::uint32_t minPointsPerThread = 1U << 17;

/// 0 until a host sets it.
std::atomic<std::uint32_t> threadLimit = 0;

/// FFTW runs plans on any thread, but only one at a time may make or destroy them.
std::mutex plannerMutex;
unsigned livePlans = 0;

int threadsFor(const Shape& shape)
{
    const std::uint32_t useful = shape.points / minPointsPerThread;
    if (useful <= 1)
        return 1;
    const std::uint32_t limit = threadLimit;
    const std::uint32_t processors = kv::platform::processorCount();
    return static_cast<int>(std::min({useful, processors, limit != 0 ? limit : processors}));
}

/// Takes the place of FFTW's pool, whose threads would outlive the call, and so an unloading or a fork.
void runJobs(void* (*work)(char*), char* jobs, std::size_t jobBytes, int count, void* /*context*/) noexcept
{
    const auto run = [=](int job) { work(jobs + static_cast<std::size_t>(job) * jobBytes); };
    std::vector<std::jthread> threads;
    for (int job = count - 1; job > 0; --job) {
        try {
            threads.emplace_back(run, job);
        } catch (const std::exception&) { // The system has no thread to spare.
            run(job);
        }
    }
    run(0);
}

/// FFTW has one set of functions for each precision.
struct Single {
    using Real = float;
    using Complex = fftwf_complex;
    using Handle = fftwf_plan;
    static constexpr auto initThreads = fftwf_init_threads;
    static constexpr auto setJobRunner = fftwf_threads_set_callback;
    static constexpr auto setThreads = fftwf_plan_with_nthreads;
    static constexpr auto planComplex = fftwf_plan_dft_1d;
    static constexpr auto planFromReal = fftwf_plan_dft_r2c_1d;
    static constexpr auto planToReal = fftwf_plan_dft_c2r_1d;
    static constexpr auto runComplex = fftwf_execute_dft;
    static constexpr auto runFromReal = fftwf_execute_dft_r2c;
    static constexpr auto runToReal = fftwf_execute_dft_c2r;
};

struct Double {
    using Real = double;
    using Complex = fftw_complex;
    using Handle = fftw_plan;
    static constexpr auto initThreads = fftw_init_threads;
    static constexpr auto setJobRunner = fftw_threads_set_callback;
    static constexpr auto setThreads = fftw_plan_with_nthreads;
    static constexpr auto planComplex = fftw_plan_dft_1d;
    static constexpr auto planFromReal = fftw_plan_dft_r2c_1d;
    static constexpr auto planToReal = fftw_plan_dft_c2r_1d;
    static constexpr auto runComplex = fftw_execute_dft;
    static constexpr auto runFromReal = fftw_execute_dft_r2c;
    static constexpr auto runToReal = fftw_execute_dft_c2r;
};

template <class Fftw>
void* makePlan(const Shape& shape, int threads, void* buffer)
{
    if (shape.points == 0 || shape.points > INT_MAX || Fftw::initThreads() == 0)
        return nullptr;
    Fftw::setJobRunner(runJobs, nullptr);
    Fftw::setThreads(threads);

    const int n = static_cast<int>(shape.points);
    auto* real = static_cast<typename Fftw::Real*>(buffer);
    auto* complex = static_cast<typename Fftw::Complex*>(buffer);
    if (shape.domain == Domain::fromReal)
        return Fftw::planFromReal(n, real, complex, FFTW_ESTIMATE);
    if (shape.domain == Domain::toReal)
        return Fftw::planToReal(n, complex, real, FFTW_ESTIMATE);
    // For long transforms FFTW estimates a plan of this sign that is a fifth faster than that of the other.
    return Fftw::planComplex(n, complex, complex, FFTW_FORWARD, FFTW_ESTIMATE);
}

template <class Fftw>
void runPlan(void* plan, Domain domain, void* buffer)
{
    auto handle = static_cast<typename Fftw::Handle>(plan);
    auto* real = static_cast<typename Fftw::Real*>(buffer);
    auto* complex = static_cast<typename Fftw::Complex*>(buffer);
    if (domain == Domain::fromReal)
        Fftw::runFromReal(handle, real, complex);
    else if (domain == Domain::toReal)
        Fftw::runToReal(handle, complex, real);
    else
        Fftw::runComplex(handle, complex, complex);
}

int alignmentOf(void* buffer)
{
    return fftwf_alignment_of(static_cast<float*>(buffer));
}

} // namespace

Plan::Plan(const Shape& shape, void* buffer)
    : shape_(shape), threads_(threadsFor(shape)), alignment_(alignmentOf(buffer))
{
    std::unique_lock lock(plannerMutex);
    plan_ = shape.singlePrecision ? makePlan<Single>(shape, threads_, buffer)
                                  : makePlan<Double>(shape, threads_, buffer);
    if (plan_ == nullptr) {
        lock.unlock();
        kv::fail({modules::fftMath, "setupDescriptor"}, kv::status::internalError,
                 "Failed to create MKL descriptor");
    }
    ++livePlans;
}

Plan::~Plan()
{
    const std::lock_guard lock(plannerMutex);
    if (shape_.singlePrecision)
        fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    else
        fftw_destroy_plan(static_cast<fftw_plan>(plan_));

    // The planners go with the last plan, so that unloading the library leaves nothing behind.
    if (--livePlans == 0) {
        fftwf_cleanup_threads();
        fftw_cleanup_threads();
    }
}

bool Plan::suits(const Shape& shape, void* buffer) const
{
    return shape == shape_ && alignmentOf(buffer) == alignment_ && threadsFor(shape) == threads_;
}

void Plan::execute(void* buffer) const
{
    if (shape_.singlePrecision)
        runPlan<Single>(plan_, shape_.domain, buffer);
    else
        runPlan<Double>(plan_, shape_.domain, buffer);
}

void setMklMaxThreads(uint32_t n)
{
    if (n != 0)
        threadLimit = n;
}

} // namespace kvmath
