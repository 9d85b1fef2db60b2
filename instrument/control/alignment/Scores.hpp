// Judging the optics by the terms of three wavelength windows.
//
// A measurement fails as a whole when one of its sweeps or switch moves fails. A term that is NaN lies within
// no limit.
#pragma once

#include "instrument/control/alignment/AlignmentTerms.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace wyx {

/// The motors that are aligned together, and have one score.
enum class MotorGroup { spin, sp };

std::span<const std::uint8_t> motorsOf(MotorGroup group);

/// One near each end of the configured range, and one in its middle.
template <class T>
using PerWindow = std::array<T, 3>;

struct AlignmentWindow {
    float lowNm;
    float highNm;
};

PerWindow<AlignmentWindow> getAlignmentWindows();

struct Score {
    bool pass;
    float value;         ///< at most 100; NaN when one of its terms is
    std::string columns; ///< for a trace file
};

Score spinScoreOf(const PerWindow<SpinTerms>& terms);
Score spScoreOf(const PerWindow<SpinTerms>& spinTerms, const PerWindow<SPTerms>& spTerms);
bool signalsAreNormal(const PerWindow<SpinTerms>& terms);

/// Measures whether the detectors work at all. Leaves the spin switch on the spinner. Throws when the
/// measurement fails.
bool checkAlignmentTerms();

/// Measures the present motor positions. The spin group needs the spin switch on the spinner; the S/P group
/// sets it, and leaves it on the other path. Throws when the measurement fails.
Score computeAlignmentScore(MotorGroup group);

/// The known positions of the motors, each followed by a tab.
std::string positionColumns(MotorGroup group);

// The positions of the spin switch.
inline constexpr std::uint8_t bypassSpinner = 0;
inline constexpr std::uint8_t throughSpinner = 1;

} // namespace wyx
