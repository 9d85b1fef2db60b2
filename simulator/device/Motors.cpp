#include "simulator/device/Motors.hpp"

#include <algorithm>

namespace sim {
namespace {

constexpr std::uint8_t homewardBit = 0x80;
constexpr std::uint8_t motorBits = 0x07;
constexpr int speedShift = 4;
constexpr std::array stepsPerSecond{4000.0, 8000.0, 16000.0, 32000.0};

constexpr std::uint8_t movingBit = 0x01;
constexpr std::uint8_t farSwitchBit = 0x40;
constexpr std::uint8_t homeSwitchBit = 0x80;

} // namespace

Motors::Motors(const Setup& setup) : setup_(setup)
{
    positions_.fill(setup.motorTravelSteps / 2);
}

void Motors::start(std::uint8_t command, int steps)
{
    if (now() < movingUntil_)
        return;
    lastMotor_ = (command & motorBits) + 1;
    const int from = position(lastMotor_);
    place(lastMotor_, (command & homewardBit) != 0 ? from - steps : from + steps);
    const double speed = stepsPerSecond[(command >> speedShift) % stepsPerSecond.size()];
    movingUntil_ = now() + fromSeconds(std::abs(position(lastMotor_) - from) / speed);
}

std::uint8_t Motors::status() const
{
    if (now() < movingUntil_)
        return movingBit;
    if (position(lastMotor_) == 0)
        return homeSwitchBit;
    return position(lastMotor_) >= setup_.motorTravelSteps ? farSwitchBit : 0;
}

void Motors::place(int motor, int steps)
{
    positions_.at(static_cast<std::size_t>(motor - 1)) = std::clamp(steps, 0, setup_.motorTravelSteps);
}

MotorTravel Motors::travel() const
{
    MotorTravel travel;
    std::ranges::transform(positions_, travel.fractions.begin(),
                           [&](int steps) { return static_cast<double>(steps) / setup_.motorTravelSteps; });
    return travel;
}

} // namespace sim
