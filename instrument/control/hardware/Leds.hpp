// The LEDs on the front panel.
#pragma once

#include <cstdint>

namespace wyx {

enum class Led : std::uint8_t { laserOn = 1, acquiring = 2 };

/// Throws "Failed to set LED".
void SetLaserStateIndicator(bool on);

/// Holds an LED in one state while it lives. A failure to release it is only logged.
class [[nodiscard]] LedIndicator {
public:
    explicit LedIndicator(Led led, bool whileHeld = true, bool onRelease = false);
    ~LedIndicator();
    LedIndicator(const LedIndicator&) = delete;
    LedIndicator& operator=(const LedIndicator&) = delete;

private:
    Led led_;
    bool onRelease_;
};

} // namespace wyx
