// The names under which wyx32 writes its log records. One module may be several files.
#pragma once

#include <KvCore/Failure.hpp>

namespace wyx::modules {

// Each name is an inline constexpr object, so the sources that include this header share one
// definition, and a name can go into constants such as the constexpr kv::Origin values of the
// storage creators.
inline constexpr kv::Module version{"ZYRVersion"};
inline constexpr kv::Module profile{"Profile"};
inline constexpr kv::Module cypressFirmware{"CypressFirmware"};
// findDcOffsets reports under this name when the laser can't be switched.
inline constexpr kv::Module hwApi{"hw_api"};
inline constexpr kv::Module motors{"Motors"};
inline constexpr kv::Module laserInterface{"LaserInterface"};
inline constexpr kv::Module newFocus8700{"NewFocus8700"};
inline constexpr kv::Module vexa2200{"Vexa2200"};
inline constexpr kv::Module tarsel{"Tarsel"};
inline constexpr kv::Module memManager{"MemManager"};
// findLine logs under the bare module, while findFirstDip adds its function name through
// kv::Origin.
inline constexpr kv::Module wavelengthCal{"WavelengthCal"};
inline constexpr kv::Module dataAcquisition{"DataAcquisition"};
inline constexpr kv::Module opticalAlignment{"OpticalAlignment"};
inline constexpr kv::Module systemDiag{"SystemDiag"};

inline constexpr kv::Module zyrMeas{"ZYRMeas"};
inline constexpr kv::Module fileIoUtils{"File_IO_Utils"};
inline constexpr kv::Module curveCalcs{"ZyrCurveCalcs"};
inline constexpr kv::Module zyrAcq{"ZyrAcq"};
inline constexpr kv::Module zyr{"zyr"};
inline constexpr kv::Module calibration{"ZYRCalibration"};
inline constexpr kv::Module lpTrace{"LPTrace"};

} // namespace wyx::modules
