#include "simulator/optics/Alignment.hpp"

#include <cmath>
#include <initializer_list>

namespace sim {
namespace {

/// d² / (d² + w²) for the distance d of these motors from their optimum: 0 there, and 1 far away.
double misalignment(const Scene& scene, std::initializer_list<int> motors)
{
    const AlignmentSetup& alignment = scene.setup.alignment;
    const int travel = scene.setup.motorTravelSteps;
    double squaredSteps = 0;
    for (const int motor : motors) {
        const auto chosen = alignment.optimumSteps.find(motor);
        const int optimum = chosen != alignment.optimumSteps.end() ? chosen->second : travel / 2;
        squaredSteps += std::pow(scene.motors.of(static_cast<std::size_t>(motor)) * travel - optimum, 2);
    }
    return squaredSteps / (squaredSteps + alignment.widthSteps * alignment.widthSteps);
}

} // namespace

double oscillatorTilt(const Scene& scene)
{
    return 0.8 * misalignment(scene, {1, 2});
}

double strayLight(const Scene& scene)
{
    return misalignment(scene, {4, 5});
}

bool spinnerSelected(const Scene& scene)
{
    return scene.switches.spin == 1;
}

double spinnerContrast(const Scene& scene, std::size_t channel)
{
    switch (channel) {
    case auxChannel:
        return 0.1 + 0.8 * misalignment(scene, {1, 2, 3});
    case pChannel:
        return 0.2 - 0.1 * strayLight(scene);
    case strayChannel:
        return 0.2 + 0.1 * strayLight(scene);
    default:
        return 0;
    }
}

} // namespace sim
