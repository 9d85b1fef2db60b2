// What each of the six detectors sees, in counts at a gain of 1: a steady level, and a signal on top of it.
#pragma once

#include "simulator/optics/Block.hpp"
#include "simulator/optics/Scene.hpp"

#include <functional>

namespace sim {

/// The part that AC coupling blocks.
double steadyLevel(const Scene& scene, std::size_t channel);

/// A bound on the signal that costs next to nothing, to tell whether it can clip.
double largestSwing(const Scene& scene, std::size_t channel);

using SignalSink = std::function<void(std::size_t channel, const Block<float>& signal)>;

/// Gives the sink the channel's signal over the whole sweep, block by block. P and S come together.
void detect(const Scene& scene, std::size_t channel, const SignalSink& sink);

} // namespace sim
