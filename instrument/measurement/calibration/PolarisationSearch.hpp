// The gains of the two channels, from one reflector seen at several polarisations.
//
// Whatever its polarisation, the light has the same power: gP² |P|² + gS² |S|² is 1 for the right gains. At
// each wavelength the powers of the two channels therefore lie on a line, which gives both gains.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wyx {

/// The points at each end of a spectrum that ring, because its stretch was cut out of the trace.
inline constexpr std::uint32_t ringingPoints = 5;

/// A reflection's amplitude in each channel along the sweep. Of equal size.
struct ChannelSpectra {
    std::vector<float> p;
    std::vector<float> s;
    /// Of the reflector's power, the share that these spectra hold. A noisy laser's side bands reach beyond
    /// what was cut out of the trace, and the correction of its phase noise adds power. 1 for gains.
    double powerShare = 1;
};

/// Gains ring at their first and last points, which take the values next to them.
void settleEnds(std::span<float> curve);
void settleEnds(ChannelSpectra& gains);

/// Keeps, for three places in the spectrum, the scans that had the least and the most S against P there.
class PolarisationSearch {
public:
    /// The spectra must have 5 points or more, and later ones as many.
    explicit PolarisationSearch(const ChannelSpectra& first);

    void add(const ChannelSpectra& spectra);

    /// Whether the kept scans differ enough at all three places for a good fit.
    [[nodiscard]] bool isComplete() const;

    /// The gains that bring the reflection to a power of 1.
    [[nodiscard]] ChannelSpectra fitGains() const;

    /// The mean ratio of P's power gain to S's, from the kept scans summed along the sweep, which the noise
    /// of single points doesn't bend, and brought to the reflector's whole power, which it has at every
    /// polarisation.
    [[nodiscard]] double levelledMeanRatio() const;

    /// The scan that those gains bring to a power of 1 at every point. The others lie on either side of the
    /// line that they fit.
    [[nodiscard]] const ChannelSpectra& anchor() const { return places_.front().least; }

private:
    struct Extremes {
        std::size_t point;
        ChannelSpectra least;
        ChannelSpectra most;

        [[nodiscard]] float ratioOf(const ChannelSpectra& spectra) const;
        [[nodiscard]] bool areFarApart() const;
    };

    std::vector<Extremes> places_;
};

} // namespace wyx
