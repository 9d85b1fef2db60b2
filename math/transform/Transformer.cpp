#include "math/transform/Transformer.hpp"

#include "math/LogModules.hpp"

#include <kvmath/transform.h>

#include <KvCore/ScopeExit.hpp>

namespace kvmath {
namespace {

// A scan of 4M points keeps its plans in both precisions, but only its single-precision work space. The small
// transforms of a sensing curve fit beside them.
Cache<Plan> plans{16, 128 * mebibyte};
Cache<Transformer::WorkSpace> workSpaces{16, 40 * mebibyte};

const kv::ScopeExit clearAtUnload{[] {
    plans.clear();
    workSpaces.clear();
}};

std::optional<Cache<Transformer::WorkSpace>::Loan> workSpaceUnless(const void* buffer, std::size_t bytes)
{
    if (buffer != nullptr)
        return std::nullopt;
    return workSpaces.borrow([=](const Transformer::WorkSpace& idle) { return idle.bytes() == bytes; },
                             bytes);
}

} // namespace

Transformer::WorkSpace::WorkSpace(std::size_t size)
{
    try {
        block = kv::platform::VirtualBlock(size);
    } catch (const std::bad_alloc&) {
        kv::fail({modules::fftMath, "SetupMklFFT"}, kv::status::internalError,
                 "Failed to allocate buffer for MKL FTT");
    }
}

Transformer::Transformer(const Shape& shape, void* buffer)
    : shape_(shape), workSpace_(workSpaceUnless(buffer, shape.bytes())),
      buffer_(workSpace_ ? (*workSpace_)->block.as<std::byte>().data() : buffer),
      plan_(plans.borrow([this](const Plan& idle) { return idle.suits(shape_, buffer_); }, shape_, buffer_))
{
}

template <class Real>
void Transformer::transform(std::span<Real> re, std::span<Real> im, std::int8_t type)
{
    if (type != KV_FFT_FORWARD && type != KV_FFT_INVERSE)
        kv::fail({modules::fftMath, "ComputeMklFFT"}, kv::status::internalError, "invalid transform type");

    // Exchanging the real and imaginary parts before and after reverses the sign of the exponent, so one plan
    // serves both types.
    if (type == KV_FFT_FORWARD)
        std::swap(re, im);
    const auto scale = static_cast<Real>(type == KV_FFT_FORWARD ? 1 : 1.0 / shape_.points);
    load<Real>(re, im);
    run();
    const std::span<const Real> values = buffer<Real>();
    for (std::size_t i = 0; i < re.size(); ++i) {
        re[i] = values[2 * i] * scale;
        im[i] = values[2 * i + 1] * scale;
    }
}

template void Transformer::transform(std::span<float>, std::span<float>, std::int8_t);
template void Transformer::transform(std::span<double>, std::span<double>, std::int8_t);

} // namespace kvmath
