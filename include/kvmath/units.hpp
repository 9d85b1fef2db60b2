// Spans of wavelength, optical frequency and samples. A sweep that is clocked by an interferometer of delay
// `delayNs` takes a sample every 1 / delayNs GHz, so sample i lies at 1/nm = 1/startNm - i / (delayNs * c).
#pragma once

#include <kv_api.h>

#include <cstdint>

namespace kvmath {

/// A narrow span around a wavelength, from nm to GHz and back. They return 0.
KV_API int convertRange_nmToGhz(double rangeNm, double centreNm, double* rangeGhz);
KV_API int convertRange_nmToGhz(float rangeNm, float centreNm, float* rangeGhz);
KV_API int convertRange_GhzTonm(double rangeGhz, double centreNm, double* rangeNm);
KV_API int convertRange_GhzTonm(float rangeGhz, float centreNm, float* rangeNm);

/// The span in nm that this many samples cover.
KV_API double getRangeFromLength(double startNm, uint32_t samples, double delayNs);

/// The most entries that calcWLRangeLengthList can write.
inline constexpr uint32_t maxRangeLengths = 32;

/// The record lengths to offer: the power of two that covers rangeNm, then its doubles up to `total` samples.
/// The first is listed even when it exceeds the total. `lengths` needs room for all *count of them. Throws,
/// with *count = 0, when the range holds no sample.
KV_API void calcWLRangeLengthList(double delayNs, double startNm, double rangeNm, uint32_t* lengths,
                                  uint32_t* count, uint32_t total);

/// Rounds a span to the nearest power of two of samples. The indexes are its ends on the absolute sample
/// axis, delayNs * c / nm, which falls as the wavelength rises.
KV_API void calcIndexVals(double startNm, double rangeNm, double* roundedRangeNm, double* startIndex,
                          double* endIndex, double delayNs);
KV_API void calcIndexVals(float startNm, float rangeNm, float* roundedRangeNm, float* startIndex,
                          float* endIndex, float delayNs);

} // namespace kvmath
