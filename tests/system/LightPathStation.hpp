// A production station for light-path analysis, as its engineer sets it up.
#pragma once

#include "tests/support/Files.hpp"

#include <string>

namespace test {

inline constexpr const char* lightPathParameters = "[Params]\n"
                                                   "Characteristic Length (m)=0.3\n"
                                                   "Drop Length (m)=0.1\n"
                                                   "Feature Extract Length (m)=0.1\n"
                                                   "Peak Detect Ratio (lin)=40\n"
                                                   "Peak Dead Zone (m)=0.05\n"
                                                   "Drop Detect Ratio (lin)=1.5\n"
                                                   "Integration Length (m)=0.5\n"
                                                   "(RL)  Peak Tolerance (dB)=-40\n"
                                                   "(RL)  Drop Tolerance (dB)=-70\n"
                                                   "(IL)  Loss Tolerance (dB)=1.8\n"
                                                   "(IL)  Splice Loss Tolerance (dB)=0.35\n"
                                                   "Location Tolerance (m)=0.05\n"
                                                   "Maximum Length (m)=12\n"
                                                   "Use Maximum Length=TRUE\n"
                                                   "Return Loss Type=1\n";

/// Writes those parameters and a station file that judges by the general tolerances and reports into the
/// folder; gives the station file's path.
inline std::string writeLightPathStation(const std::string& outputFolder)
{
    const std::string station = pathOf("station.ini");
    writeFile(pathOf("parameters.txt"), lightPathParameters);
    writeFile(station, "[RezizUzer]\nCompareToReference=false\nDefaultParamFile=" + pathOf("parameters.txt") +
                           "\nOutputFolder=" + outputFolder + "\n");
    return station;
}

} // namespace test
