// The transforms of real signals, each as a complex transform of half their length.
#pragma once

#include <KvCore/Failure.hpp>

#include <cstdint>
#include <span>

namespace wyx {

/// doFFT of a complex signal, which throws when it fails.
void transformComplex(const kv::Origin& origin, std::span<double> real, std::span<double> imag,
                      std::int8_t type);

/// The forward transform (KV_FFT_FORWARD) of the real values in `real`, whose bins it leaves in `real` and
/// `imag`. The even samples go in as the real parts of a complex signal of half the length and the odd ones
/// as its imaginary parts; the two spectra are then told apart by their symmetry. Throws when the transform
/// fails.
void transformReal(const kv::Origin& origin, std::span<double> real, std::span<double> imag);

/// The real part of the inverse transform (KV_FFT_INVERSE) of the bins in `real` and `imag`, which it leaves
/// in `real`; `imag` is left holding anything. The imaginary part of the result is that of the bins' odd
/// symmetry, which a spectrum of real values has none of. Throws when the transform fails.
void inverseToReal(const kv::Origin& origin, std::span<double> real, std::span<double> imag);

} // namespace wyx
