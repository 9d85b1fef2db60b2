// The memory after an acquisition. A channel is computed when it is first needed, from the scene as it was.
#pragma once

#include "simulator/device/Converter.hpp"
#include "simulator/optics/Scene.hpp"

#include <bitset>
#include <optional>

namespace sim {

/// Of each channel.
inline constexpr std::size_t memorySamples = std::size_t{1} << 25;

struct FrontEnd {
    std::array<double, channelCount> gains{};
    std::bitset<channelCount> acCoupled{};
    std::uint64_t noiseSeed = 0;
};

class Recording {
public:
    Recording(Scene scene, const FrontEnd& frontEnd) : scene_(std::move(scene)), frontEnd_(frontEnd) {}

    const Scene& scene() const { return scene_; }

    const Samples& samples(std::size_t channel);
    void replace(std::size_t channel, Samples samples);

    /// Bit k for channel k.
    std::uint8_t overRangeChannels();

private:
    Converter converterOf(std::size_t channel) const;
    void record(std::size_t channel);

    Scene scene_;
    FrontEnd frontEnd_;
    std::array<std::optional<Samples>, channelCount> channels_;
    std::bitset<channelCount> clipped_;
};

} // namespace sim
