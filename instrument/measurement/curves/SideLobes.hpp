// The side lobes that reflections leave along a trace, as their peaks imply them.
//
// A point reflection transforms into the spectrum of the sweep's window, centred where the reflection lies,
// which is in general between two samples. The samples then catch that spectrum off its zeros, each at its
// envelope times the same |sin(pi x offset)|. So the ratio of the peak to its higher neighbour gives the
// offset, and with the peak's power that fixes every lobe.
#pragma once

#include "instrument/measurement/record/Traces.hpp"

#include <vector>

namespace wyx {

class SideLobes {
public:
    /// Of a trace whose sweep was windowed, or not.
    SideLobes(ConstTraces traces, bool windowed);

    /// Of the reflection whose highest sample this is. A neighbour that the trace lacks counts as dark.
    void add(std::size_t peak);

    /// What the lobes of the reflections added put into a sample, on average over the phase of their images.
    /// The peak and its neighbours are the reflection itself, to which its lobes add nothing.
    [[nodiscard]] double power(std::size_t sample) const;

    /// A real sweep puts an image of each reflection at the negative delay, whose lobes beat with its own.
    /// The power is that average plus c times this, where c, between -1 and 1, is set by the phase of the
    /// reflection, which its peak doesn't show, and is the same for all samples.
    [[nodiscard]] double beat(std::size_t sample) const;

private:
    struct Reflection {
        std::size_t peak;
        double centre; ///< in samples
        double scale;  ///< from the squared envelope to power
    };

    /// Of the window's spectrum, this many samples from its centre, without the sine that all samples share.
    [[nodiscard]] double envelope(double samples) const;

    /// Of the centre from the peak, in samples, for the ratio of the higher neighbour's amplitude to the
    /// peak's.
    [[nodiscard]] double offsetFor(double neighbourRatio) const;

    ConstTraces traces_;
    double cosineDepth_; ///< of the window, scaled to a mean of 1
    std::vector<Reflection> reflections_;
};

} // namespace wyx
