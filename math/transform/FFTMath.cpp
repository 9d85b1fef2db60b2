// The exported transforms: through a handle, and in one shot.
#include <kvmath/transform.hpp>

#include "math/LogModules.hpp"
#include "math/transform/Transformer.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>

#include <new>

namespace kvmath {

// Defined only in this source file, so that code elsewhere can hold a handle by pointer but not
// depend on its contents.
struct FFTHandle {
    Transformer transformer;
};

namespace {

FFTHandle* newHandle(const Shape& shape, void* buffer)
{
    // The nothrow form covers only the memory for the handle itself. A failure inside
    // Transformer's constructor passes through unchanged.
    auto* handle = new (std::nothrow) FFTHandle{Transformer(shape, buffer)};
    if (handle == nullptr)
        kv::fail({modules::fftMath, "SetupMklFFT"}, kv::status::internalError,
                 "Failed to allocate FFT Handle");
    return handle;
}

// A handle fits one length and one precision, so both are checked before the caller's arrays are
// transformed in place. The null check on hand has to precede the reading of its shape.
template <class Real>
void compute(FFTHandle* hand, int8_t type, Real* real, Real* imag, uint32_t numElem)
{
    constexpr kv::Origin origin{modules::fftMath, "ComputeMklFFT"};
    kv::assertNotNull(origin, "real", real);
    kv::assertNotNull(origin, "imag", imag);
    kv::assertNotNull(origin, "hand", hand);
    const Shape& shape = hand->transformer.shape();
    kv::assertEqual<int>(origin, "hand->sglPrecision", shape.singlePrecision, std::is_same_v<Real, float>);
    kv::assertEqual(origin, "hand->numElem", shape.points, numElem);
    hand->transformer.transform<Real>({real, numElem}, {imag, numElem}, type);
}

template <class Real>
int computeOnce(Real* real, Real* imag, uint32_t n, int8_t type)
{
    // Setup and checks both run inside the guard, so that their failures become a status for the C
    // functions below. The handle is a local and goes away on either path.
    const int status = kv::guarded([&] {
        FFTHandle handle{Transformer(shapeOf<Real>(Domain::complex, n))};
        compute(&handle, type, real, imag, n);
    });
    if (status != kv::status::ok)
        kv::appendErrorText("FFT transformation failed\n");
    return status;
}

} // namespace

FFTHandle* SetupMklFFT(uint8_t sglPrecision, uint32_t numElem)
{
    return newHandle({Domain::complex, numElem, sglPrecision != 0}, nullptr);
}

FFTHandle* SetupMklFFT(uint8_t sglPrecision, uint32_t numElem, uint8_t* buffer, uint32_t tempLen)
{
    const Shape shape{Domain::complex, numElem, sglPrecision != 0};
    // Counted in bytes: 1024 points need 16384 in double precision and 8192 in single. The
    // comparison is made in std::size_t because the need can exceed 32 bits.
    kv::assertAtLeast<std::size_t>(modules::fftMath, "tempLen", tempLen, shape.bytes());
    kv::assertNotNull(modules::fftMath, "buffer", buffer);
    return newHandle(shape, buffer);
}

// Unlike computeOnce, this has no guard, so a failed check isn't turned into a status.
void ComputeMklFFT(FFTHandle* hand, int8_t type, float* real, float* imag, uint32_t numElem)
{
    compute(hand, type, real, imag, numElem);
}

void ComputeMklFFT(FFTHandle* hand, int8_t type, double* real, double* imag, uint32_t numElem)
{
    compute(hand, type, real, imag, numElem);
}

// Takes handles from either SetupMklFFT; null does nothing.
void CleanupMklFFT(FFTHandle* hand)
{
    delete hand;
}

} // namespace kvmath

extern "C" int doFFT(double* real, double* imag, uint32_t n, int8_t type)
{
    return kvmath::computeOnce(real, imag, n, type);
}

extern "C" int doFFT_32(float* real, float* imag, uint32_t n, int8_t type)
{
    return kvmath::computeOnce(real, imag, n, type);
}
