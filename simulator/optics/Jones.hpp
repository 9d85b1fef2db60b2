// Polarised fields, and the controller that motors 4 and 5 work.
#pragma once

#include "simulator/optics/Scene.hpp"

#include <complex>

namespace sim {

/// The complex amplitudes on the P and the S detector.
struct Jones {
    std::complex<float> p;
    std::complex<float> s;

    Jones operator*(float factor) const { return {p * factor, s * factor}; }
    Jones operator+(const Jones& other) const { return {p + other.p, s + other.s}; }
};

/// Loses no light, and changes nothing while both motors stand at mid-travel. Over its travel, motor 4
/// retards S by a quarter wave; after it, motor 5 rotates the field by half a turn.
class PolarisationController {
public:
    explicit PolarisationController(const MotorTravel& motors)
        : retardation_(std::polar(1.0F, angle(motors.of(4), std::numbers::pi / 2))),
          rotation_(std::polar(1.0F, angle(motors.of(5), std::numbers::pi)))
    {
    }

    Jones operator()(const Jones& field) const
    {
        const std::complex<float> s = field.s * retardation_;
        return {field.p * rotation_.real() - s * rotation_.imag(),
                field.p * rotation_.imag() + s * rotation_.real()};
    }

private:
    static float angle(double travel, double rangeRad)
    {
        return static_cast<float>((travel - 0.5) * rangeRad);
    }

    std::complex<float> retardation_;
    std::complex<float> rotation_;
};

} // namespace sim
