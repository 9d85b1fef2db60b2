// The stepper motors, numbered from 1. One moves at a time, between its home switch and its far switch.
#pragma once

#include "simulator/Setup.hpp"
#include "simulator/Time.hpp"
#include "simulator/optics/Scene.hpp"

namespace sim {

class Motors {
public:
    explicit Motors(const Setup& setup);

    /// The command byte holds direction, speed and motor.
    void start(std::uint8_t command, int steps);

    /// Whether the motor of the last command still moves, and which of its switches it rests on.
    std::uint8_t status() const;

    int position(int motor) const { return positions_.at(static_cast<std::size_t>(motor - 1)); }
    void place(int motor, int steps);

    MotorTravel travel() const;

private:
    const Setup& setup_;
    std::array<int, motorCount> positions_{};
    int lastMotor_ = 1;
    Time movingUntil_{};
};

} // namespace sim
