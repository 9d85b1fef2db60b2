// The tunable laser behind the serial port, in any of its three dialects, or behind a link of its own.
#pragma once

#include "simulator/Setup.hpp"
#include "simulator/Time.hpp"

#include <optional>
#include <string_view>

namespace sim {

struct ReplyOverride {
    std::string prefix;
    std::string reply;
    std::size_t times = 0;
};

/// A sweep that has been ordered, in true wavelengths.
struct LaserSweep {
    Time triggerAt{}; ///< when it passes its start, after the run-up
    double startNm = 0;
    double endNm = 0; ///< where it comes to rest, a little past its stop
    double nmPerSecond = 0;
};

class Laser {
public:
    explicit Laser(const Setup& setup);

    std::string answer(std::string_view text);

    bool isOn() const { return settings_.at("LAZ") != 0; }
    double powerMw() const { return isOn() ? settings_.at("POW") : 0; }
    double restingNm() const { return settings_.at("WAV") + setup_.laser.wavelengthErrorNm; }
    const std::optional<LaserSweep>& lastSweep() const { return sweep_; }

    std::vector<ReplyOverride>& overrides() { return overrides_; }

    // What a laser's own link orders. Each gives false where the laser turns the order down.

    /// A setting by the word that sets it: "LAZ", "POW", "SPD", "STR", "STOP", "STRIG" or "ETRIG".
    bool adjust(const std::string& name, double value);
    bool sweep();
    void stopSweep() { sweep_.reset(); }

private:
    using Arguments = std::vector<double>;

    std::string obey(const std::string& word, const Arguments& arguments);
    std::string obeyTarsel(const std::string& word, const Arguments& arguments);
    std::string report(const std::string& name) const;
    std::string set(const std::string& name, double value);
    bool accepts(const std::string& name, double value) const;
    std::string startSweep();

    const Setup& setup_;
    std::map<std::string, double> settings_; ///< by the word that sets them or, with "?", asks for them
    std::optional<LaserSweep> sweep_;
    std::vector<ReplyOverride> overrides_;
};

} // namespace sim
