// The side lobes that reflections leave along a trace, as the trace's own fields show them.
//
// A point reflection transforms into the spectrum of the sweep's window, centred where the reflection lies,
// which is in general between two samples. Off its peak, the field that the reflection leaves in a sample of
// either polarisation is then its own amplitude times the window's envelope at that distance, plus the like
// of its image at the negative delay, which a real sweep puts there too. Both amplitudes are complex and the
// same for every sample, while the glass's field is random with a mean of nothing, whatever its power. So a
// fit of the two to the fields around the reflection finds them, with errors that the glass sets, even where
// the glass's power changes at a loss.
#pragma once

#include "instrument/measurement/record/Traces.hpp"

#include <array>
#include <complex>
#include <vector>

namespace wyx {

class SideLobes {
public:
    /// Of a trace whose sweep was windowed, or not.
    SideLobes(ConstTraces traces, bool windowed);

    /// Of the reflection whose highest sample this is. A neighbour that the trace lacks counts as dark. Its
    /// lobes are fitted once those of the reflections added before are taken out. Beyond the first 64, which
    /// are to be the strongest, reflections are not added.
    void add(std::size_t peak);

    /// Fits each reflection's lobes again, once those of all the others are taken out: the weaker ones, added
    /// later, were still in the samples that the first fits took.
    void refit();

    [[nodiscard]] bool empty() const { return reflections_.empty(); }

    /// Of a sample, with the lobes of the reflections added. The peak and its neighbours are the reflection
    /// itself, to which its lobes add nothing.
    struct InSample {
        double lobes; ///< the power that they most likely put there
        double rest;  ///< what is left once the fields that they most likely put there are taken out: the
                      ///< glass's power, with none of the speckle that its beat with the lobes adds
        double fieldError; ///< the most by which those fields may be off, together over both polarisations
    };
    [[nodiscard]] InSample inSample(std::size_t sample) const;

    /// Whether a sample lies where a reflection's response holds more than its lobes, so that what is left
    /// once they are taken out is no glass's.
    [[nodiscard]] bool unexplained(std::size_t sample) const;

private:
    using Field = std::complex<double>;

    /// Of each polarisation: S, then P.
    struct Amplitudes {
        std::array<Field, 2> own{};
        std::array<Field, 2> image{};
    };

    struct Reflection {
        std::size_t peak;
        double centre;           ///< in samples
        double peakAmplitude;    ///< of its lobes, together over both polarisations, as the peak implies it
        Amplitudes amplitudes{}; ///< as fitted; none where the fit failed
        double ownError = 0;     ///< of the own amplitudes, together over both polarisations
        double imageError = 0;   ///< of the image's
        double unexplainedReach = 0; ///< in samples, within which its response holds more than its lobes
    };

    /// Of the window's spectrum, this many samples from its centre, without the sine that all samples share.
    [[nodiscard]] double envelope(double samples) const;

    /// Of the centre from the peak, in samples, for the ratio of the higher neighbour's amplitude to the
    /// peak's.
    [[nodiscard]] double offsetFor(double neighbourRatio) const;

    /// Of a reflection's lobes in a sample: the envelope of its own and of its image's. Both are nothing at
    /// the reflection's peak and its neighbours.
    struct Shape {
        double own;
        double image;
    };
    [[nodiscard]] Shape shapeAt(const Reflection& reflection, std::size_t sample) const;

    /// The fields that the lobes of the reflections added put into a sample, most likely: of all of them, or
    /// of all but one.
    [[nodiscard]] std::array<Field, 2> fieldsAt(std::size_t sample, const Reflection* except = nullptr) const;

    /// Of one reflection, in a sample of this shape.
    static void addFieldsOf(const Reflection& reflection, const Shape& shape, std::array<Field, 2>& fields);

    /// Fits the reflection's amplitudes to the samples around it, once the lobes of the others are taken out.
    /// Where too few are left, or the fit fails, the peak's own amplitudes stand, with a share of them for
    /// the peak's offset, and the image's remain unknown up to their size.
    void fit(Reflection& reflection) const;

    struct FieldSums;

    /// Over the samples of the fit, leaving out those further from the last fit than `outlier` in power; with
    /// the power of each sample's distance from it.
    [[nodiscard]] FieldSums sumsOfFit(const Reflection& reflection, const Amplitudes& fitted, double outlier,
                                      std::vector<double>& residuals) const;

    /// How far from the reflection, in samples, what the lobes leave on both sides rises above the glass that
    /// each side has furthest out by more than the glass can explain.
    [[nodiscard]] double unexplainedReach(const Reflection& reflection) const;

    /// The fit, with its errors, unless it finds lobes weaker than the peak implies.
    void takeFit(Reflection& reflection, Amplitudes fitted, const FieldSums& sums) const;

    /// Of the samples on either side, from some way off the reflection on, each as take(sample).
    template <class Take>
    void forEachFitSample(const Reflection& reflection, Take take) const;

    /// Whether a sample lies so near another reflection that its lobes' shape is uncertain there.
    [[nodiscard]] bool nearAnotherPeak(std::size_t sample, const Reflection& reflection) const;

    ConstTraces traces_;
    double cosineDepth_; ///< of the window, scaled to a mean of 1
    std::vector<Reflection> reflections_;
};

} // namespace wyx
