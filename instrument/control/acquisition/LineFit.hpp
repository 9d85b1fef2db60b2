// The centre of an absorption line, which is a dip in the gas cell's transmission.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace wyx {

/// The error of every line that can't be fitted.
inline constexpr const char* wavelengthCalFailure =
    "The attempt to calibrate the acquired data to the appropriate wavelength failed.";

/// The centre of the first line, in samples from the start. Nothing, and log records, when there is none.
std::optional<float> findLine(std::span<const float> samples);

/// The same without a log record.
std::optional<float> lineCentre(std::span<const float> samples);

/// A dip's centre and the samples, first to last, that it was fitted to.
struct Dip {
    float centre;
    std::uint32_t first;
    std::uint32_t last;
};

/// The throwing form of FindFirstPeak_Research: nothing when there is no dip, -2 when it can't be fitted.
std::optional<Dip> findFirstDip(std::span<const float> samples, float fraction, float depth);

} // namespace wyx
