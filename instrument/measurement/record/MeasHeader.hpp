#pragma once

#include <KvCore/platform/SystemTime.hpp>
#include <wyx/slots.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wyx {

/// The polynomials that turn a spectral shift in GHz into degrees Celsius and into microstrain.
struct SensingCoefficients {
    std::array<float, WYX_COEFFICIENT_COUNT> temperature;
    std::array<float, WYX_COEFFICIENT_COUNT> strain;

    /// For the exports, from and to a host's arrays. The status is -3 unless the count is right.
    [[nodiscard]] int copyFrom(const float* newTemperature, const float* newStrain, std::int64_t count);
    void copyTo(float* temperatureOut, float* strainOut, std::uint32_t* count) const;
};

/// What a new header starts with.
SensingCoefficients& defaultCoefficients();

/// A grid step in the two precisions that a record keeps: the double for the transforms and the data format,
/// the float for indices, curves, ZYR2 files and the _sgl exports. Set from one number, the float is that
/// number rounded; only the oldest data files work the float out on its own.
struct GridStep {
    double value = 0;
    float single = 0;

    constexpr GridStep() = default;
    constexpr GridStep(double step) : value(step), single(static_cast<float>(step)) {}
    constexpr GridStep(double step, float singleStep) : value(step), single(singleStep) {}
    constexpr operator double() const { return value; }

    /// By a power of two, which keeps both exact.
    [[nodiscard]] constexpr GridStep times(float factor) const { return {value * factor, single * factor}; }
};

/// A text that a ZYR2 file carries in a field of this size. All its bytes are kept, those behind the
/// terminator too, so that they go back into a file as they came.
struct CarriedText {
    static constexpr std::size_t bytes = 50;
    std::array<char, bytes> field{};

    CarriedText() = default;
    /// Cut to the field, and zeros behind.
    explicit CarriedText(std::string_view text);

    /// Up to the terminator, or the whole field when it has none.
    [[nodiscard]] std::string_view text() const;

    bool operator==(const CarriedText&) const = default;
};

/// All that describes a measurement, apart from its samples. The host and files set these values, so none of
/// them can be trusted to be positive or finite.
struct MeasHeader {
    static constexpr std::uint32_t unknownGainDb = 9999;
    static constexpr std::size_t maxDescriptorChars = 199;
    static constexpr std::size_t maxFileNameChars = 259;

    float startFrequencyGhz = 0; ///< of the first sample; the sweep runs downward from it
    GridStep frequencyStepGhz;
    double timeOriginNs = 0; ///< the delay of point 0
    double timeStepNs = 0;
    std::int32_t zeroDelayIndex = 0;

    std::uint8_t type = WYX_REFLECTION;
    float groupIndex = 1.5F;
    std::uint32_t gainDb = unknownGainDb;
    float sweepRate = 0;                     ///< nm/s
    std::uint8_t frequencyWindowApplied = 0; ///< as a file gave it: any value but 0 means applied
    SensingCoefficients coefficients = defaultCoefficients();

    kv::SYSTEMTIME acquisitionTime;
    kv::SYSTEMTIME calibrationTime;
    std::string descriptor;
    std::string fileName; ///< of the file that it was loaded from

    // Only ZYR2 files bring these, and they go back into one unchanged.
    bool loadedFromZyr2 = false;
    std::uint32_t reservedWord = 0;
    CarriedText softwareName;
    CarriedText softwareVersion; ///< as "%d.%d.%d"
    std::vector<std::uint8_t> extraBlock;

    // The grid in single precision, as indices, curves and the _sgl exports take it.
    [[nodiscard]] float frequencyStep() const { return frequencyStepGhz.single; }
    [[nodiscard]] float timeOrigin() const { return static_cast<float>(timeOriginNs); }
    [[nodiscard]] float timeStep() const { return static_cast<float>(timeStepNs); }

    /// The point of delay 0 on the time axis, cut toward point 0: where a record whose axis has moved puts
    /// its zero-delay index, so that curves which count from it place a delay where the axis does.
    [[nodiscard]] std::int32_t zeroDelayOfAxis() const;

    /// How often the light passes through the fibre.
    [[nodiscard]] float passes() const { return type == WYX_REFLECTION ? 2.0F : 1.0F; }
};

/// Month first, as in "3/14/2024  09:26:53".
std::string formatDate(const kv::SYSTEMTIME& time);

} // namespace wyx
