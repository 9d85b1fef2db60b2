// What a user's program does before and after its scans, through the simplified interface. A step that fails
// ends the test with its error text.
#pragma once

#include "simulator/Instrument.hpp"
#include "tests/support/Failures.hpp"

#include <wyx/sdk.h>

#include <span>
#include <vector>

namespace test {

struct Wavelengths {
    float startNm;
    float endNm;
};

/// On the default instrument, with its trigger delay of 400 ns.
inline constexpr Wavelengths narrowRange{1548.0F, 1550.56F}; ///< 131072 points, 0.30 mm apart
inline constexpr Wavelengths wideRange{1545.0F, 1555.5F};    ///< 524288 points, 0.076 mm apart

/// Powers a new instrument on and initialises the library, without a calibration.
void startInstrument(const sim::Setup& setup = {});

/// The three steps, with the reflector connected for the second. The earlier fibre is connected again.
void calibrate(Wavelengths range = narrowRange);

/// Both, and an empty journal.
void startCalibrated(const sim::Setup& setup = {}, Wavelengths range = narrowRange);

/// Calibration leaves the polarisation controller anywhere. At mid-travel it changes nothing, and the
/// detectors see each reflection's polarisation as it is given.
void centreController();

/// A scan that must raise neither flag.
void acquire(std::uint8_t slot = 0, Wavelengths range = narrowRange);

struct Point {
    float x;
    float y;
};

struct Curve {
    std::vector<float> x;
    std::vector<float> y; ///< the sub-curves, one after another

    [[nodiscard]] std::span<const float> subCurve(std::size_t index) const;

    /// The highest point of the first sub-curve.
    [[nodiscard]] Point peak() const;

    /// Of the first sub-curve: the plain mean, and the level of the mean power for a curve in dB.
    [[nodiscard]] double mean() const;
    [[nodiscard]] double meanDb() const;

    /// Between neighbouring points.
    [[nodiscard]] double step() const;
};

/// A graph along the fibre, against metres, neither filtered nor decimated.
Curve readCurve(std::uint8_t slot, std::uint16_t graph, float startM, float widthM);

/// A graph of that stretch's spectrum, against nanometres.
Curve readSpectrum(std::uint8_t slot, std::uint16_t graph, float startM, float widthM);

/// The strongest point within half the width of a place, in metres and dB.
Point findPeak(std::uint8_t slot, float nearM, float widthM = 0.2F);

float returnLossDb(std::uint8_t slot, float positionM, float widthM = 0.05F);

} // namespace test
