// How the simulated instrument is really built, whatever its EEPROM says.
#pragma once

#include "simulator/Fibre.hpp"
#include "transport/UsbDevice.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

enum class Band { nm1550, nm1310 };

/// By the number that the configuration gives it. The Solvane laser has a link of its own, which its library
/// drives (simulator/LaserLink.hpp); the serial port gives no answer for it.
enum class LaserType { newFocus = 1, solvane = 3, vexa = 4, tarsel = 5 };

struct LaserSetup {
    LaserType type = LaserType::newFocus;
    double wavelengthErrorNm = 0; ///< a sweep starts this far above the wavelength that was sent

    /// Phase noise. An interferometer sees 2 pi x its delay x this frequency error (rms), which gives each
    /// reflection side bands that reach noiseSpreadNs to either side.
    double frequencyNoiseMhz = 0;
    double noiseSpreadNs = 1;
    std::uint32_t noiseSeed = 0; ///< another seed is another laser of the same kind

    /// The sweep rate swings by this fraction. Only sampling in time, the long-range mode, shows it.
    double rateRipple = 0.02;
    double rippleHz = 200;
};

/// Of a detector's amplitude, against the distance d from the band's centre: level x (1 + slope d + curve
/// d²).
struct Responsivity {
    double level = 1;
    double slopePerNm = 0;
    double curvePerNm2 = 0;
};

struct OpticsSetup {
    double triggerDelayNs = 400;
    double reflectionDelayNs = 22; ///< of the front panel
    double auxDelayNs = 100;
    double spinnerDelayNs = 8;
    double referenceDelayNs =
        200; ///< by which the light reaches the fibre later than the trigger interferometer
    double dispersionFsPerGhz = 0; ///< a delay is as stated at the band's centre

    /// Ends at the front panel and scatters -103.5 dB/mm (-101.5 in the 1310 nm band). 0 takes it out.
    double internalFibreM = 2;

    Responsivity p{1.0, 0.002, -2e-5};
    Responsivity s{0.85, -0.003, -1e-5};
};

/// Where the motors align the optics. They start at mid-travel, so by default all is aligned.
struct AlignmentSetup {
    /// By motor, in steps from the home switch, and possibly out of its reach. Mid-travel for any other
    /// motor.
    std::map<int, int> optimumSteps{};

    /// Motors that are this far from their optimum do half the harm that they can.
    double widthSteps = 400;
};

/// Levels are in counts as the host sees them, once it has undone the inverted sign.
struct ConverterSetup {
    /// The fringe amplitude of a 0 dB reflection at gain step 0 and 8 mW: from about -14 dB on, it clips.
    double fullReflectionCounts = 160000;
    double noiseCounts = 1.5; ///< rms
    std::array<double, 6> offsetCounts{12, -7, 5, 9, -3, 4};
    std::array<bool, 6> deadDetectors{}; ///< such a channel has only its offset and its noise
};

struct UsbSetup {
    bool plugged = true;
    int failingOpens = 0; ///< so many attempts to open the device fail before one succeeds

    /// Control, data out, commands, data in, replies: an endpoint has its job by its place in this list.
    std::vector<usblink::Endpoint> endpoints{{0x00, usblink::TransferType::control},
                                             {0x02, usblink::TransferType::bulk},
                                             {0x04, usblink::TransferType::bulk},
                                             {0x86, usblink::TransferType::bulk},
                                             {0x88, usblink::TransferType::bulk}};
};

struct Setup {
    Band band = Band::nm1550;
    LaserSetup laser{};
    OpticsSetup optics{};
    AlignmentSetup alignment{};
    ConverterSetup converter{};
    Fibre fibre{};
    UsbSetup usb{};

    int motorTravelSteps = 7000;
    std::array<std::uint8_t, 3> fpgaVersion{3, 1, 4};
    std::string firmwareVersion = "Simulated firmware 1.0";

    /// The EEPROM's text tells the truth about all of the above, and sets the limits 1530 to 1566 nm (1278 to
    /// 1322 nm) and a DAQ extension of 0.5 nm. These keys are added to it or replace its own.
    std::map<std::string, std::string> eeprom{};
};

} // namespace sim
