// From one short sweep to the numbers that tell how well the optics are aligned.
#pragma once

#include <KvCore/Guard.hpp>

namespace wyx {

/// Stands for the configured spinner delay, and asks for the spin terms in percent of channel 0's level.
inline constexpr float configuredSpinnerDelay = 0;

/// The spinner's fringes on channels 0, 1 and 2.
struct SpinTerms {
    float a = kv::noResult<float>;
    float b = kv::noResult<float>;
    float c = kv::noResult<float>;
};

/// The levels of channels 2 and 1.
struct SPTerms {
    float s = kv::noResult<float>;
    float p = kv::noResult<float>;
};

// The throwing forms of the exports.
SpinTerms acqAlignTerms(float lowNm, float spinnerDelayNs);
SPTerms acqAlignTermsSP(float lowNm, float spinnerDelayNs);

} // namespace wyx
