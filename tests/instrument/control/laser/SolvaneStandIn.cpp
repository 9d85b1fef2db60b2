// A Solvane library without a laser. It writes each call to the file that SOLVANE_JOURNAL names, and gives
// the status in SOLVANE_STATUS.
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

template <class... Arguments>
int record(const char* name, Arguments... arguments)
{
    std::ofstream journal(std::getenv("SOLVANE_JOURNAL"), std::ios::app);
    journal << name;
    ((journal << ' ' << arguments), ...);
    journal << '\n';
    const char* status = std::getenv("SOLVANE_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}

/// Stands for whatever the real library's clean-up needs.
const struct StaticObject {
    ~StaticObject() { record("destroyed"); }
} staticObject;

} // namespace

// clang-format off
extern "C" {
int InitSLV1200() { return record("init"); }
int cleanupSLV1200() { return record("cleanup"); }
int IsReadySLV1200(std::uint16_t* ready) { *ready = 0; return record("isReady"); }
int resetSLV1200() { return record("reset"); }
int pollSLV1200() { return record("poll"); }
int setPowerSLV1200(float powerMw) { return record("power", powerMw); }
int setStateSLV1200(std::uint8_t on) { return record("state", +on); }
int setSweepStateSLV1200(int state) { return record("sweepState", state); }
int setWavelengthSLV1200(double a, double b, double c, double d) { return record("wavelength", a, b, c, d); }
int setupSLV1200(float position, unsigned count, int option) { return record("setup", position, count, option); }
int sweepSLV1200() { return record("sweep"); }
int setSweepRateSLV1200(float rate) { return record("rate", rate); }
#ifdef COMPLETE
int setConfigPowerSLV1200(float powerMw) { return record("configPower", powerMw); }
#endif
}
// clang-format on
