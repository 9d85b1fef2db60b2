// From arming to a full memory: waiting for the laser, sampling, and the ways in which that times out.
#pragma once

#include "simulator/Journal.hpp"
#include "simulator/device/Laser.hpp"
#include "simulator/device/Motors.hpp"
#include "simulator/device/Recording.hpp"
#include "simulator/device/Registers.hpp"

#include <optional>

namespace sim {

class Acquisition {
public:
    Acquisition(const Setup& setup, const RegisterFile& registers, const Laser& laser, const Motors& motors,
                Journal& journal)
        : setup_(setup), registers_(registers), laser_(laser), motors_(motors), journal_(journal)
    {
    }

    void setDecimation(int factor) { decimation_ = factor; }
    int decimation() const { return decimation_; }
    void loadDacs();

    void arm();
    void stop();
    void catchUp();

    std::uint8_t status();
    std::uint8_t timeOutFlags() const;
    std::uint8_t overRangeChannels();

    /// Null unless the last acquisition came to a good end.
    Recording* recording();

    void setSamples(std::size_t channel, Samples samples);

private:
    enum class State { idle, armed, sampling, triggerTimedOut, samplingTimedOut };

    bool samplesInTime() const;
    void begin(const LaserSweep& laserSweep);
    Scene sceneOf(Sweep sweep) const;
    FrontEnd frontEnd() const;

    const Setup& setup_;
    const RegisterFile& registers_;
    const Laser& laser_;
    const Motors& motors_;
    Journal& journal_;

    int decimation_ = 1;
    std::array<double, channelCount> gains_{};
    State state_ = State::idle;
    Time armedAt_{};
    Time endsAt_{};
    std::uint64_t sweepCount_ = 0; ///< seeds the noise, so that it differs from sweep to sweep
    std::optional<Recording> recording_;
};

} // namespace sim
