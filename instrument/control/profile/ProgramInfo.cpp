/*
 * Answers with fixed texts about the program and converts between time delay and fibre length. The
 * texts go through giveText into the caller's buffer. Both conversions take the number of passes
 * and the origin from lightPath, so that with the same arguments one undoes the other up to
 * rounding.
 */
#include "instrument/numeric/Units.hpp"

#include <wyx/program_info.h>

#include <KvCore/Status.hpp>
#include <KvCore/Text.hpp>
#include <KvCore/platform/Memory.hpp>

namespace {

constexpr double nominalGroupIndex = 1.5;
// This is 1.5 / 0.299792458, the group index over the speed of light in m/ns, so it must change
// together with nominalGroupIndex.
constexpr double nominalFibreNsPerM = 5.0034614F;

/// Writes no more than the text and its terminator, which every buffer of the documented size holds.
int giveText(char* buffer, std::string_view text)
{
    kv::copyText({buffer, text.size() + 1}, text);
    return kv::status::ok;
}

struct LightPath {
    double passes;   ///< how often the light runs through the fibre
    double originNs; ///< the delay of length 0
};

// Reflected light runs out and back, hence two passes; any transmission value but 0 means a single
// pass.
LightPath lightPath(int32_t transmission, float reflectionDelayNs, float transmissionDelayNs)
{
    return transmission == 0 ? LightPath{2, reflectionDelayNs} : LightPath{1, transmissionDelayNs};
}

} // namespace

extern "C" int getProgramName(char* buffer)
{
    return giveText(buffer, "Zyrscope");
}

extern "C" int getProgramVISName(char* buffer)
{
    return giveText(buffer, "ZYR - Desktop Analysis Software");
}

extern "C" int getProgramAbbreviation(char* buffer)
{
    return giveText(buffer, "ZYR 7300");
}

extern "C" int getSystemType(char* buffer)
{
    return giveText(buffer, "ZYR");
}

extern "C" int getSwReleaseCandidateInfo(char* buffer)
{
    return giveText(buffer, "1");
}

extern "C" int getSwReleaseInfo(char* buffer)
{
    return giveText(buffer, "3.14.0");
}

extern "C" int getSwDateInfo(char* buffer)
{
    return giveText(buffer, "08.21.2020");
}

extern "C" uint32_t getInstalledRAM_MB()
{
    // The shift comes before the narrowing, as the count of bytes may not fit in 32 bits: 8 GiB
    // give 8192.
    return static_cast<uint32_t>(kv::platform::installedMemoryBytes() >> 20);
}

// With a reflection delay of 20 ns, 120.07 ns leave 100.07 ns of travel, which is 30 m in vacuum
// and, divided by 2 * 1.5, 10 m of fibre. A delay before the origin gives a negative length.
extern "C" float timeDelayToLength(float timeDelayNs, int32_t transmission, float reflectionDelayNs,
                                   float transmissionDelayNs)
{
    const LightPath path = lightPath(transmission, reflectionDelayNs, transmissionDelayNs);
    return static_cast<float>((timeDelayNs - path.originNs) * wyx::speedOfLightMPerNs /
                              (path.passes * nominalGroupIndex));
}

extern "C" float lengthToTimeDelay(float lengthM, int32_t transmission, float reflectionDelayNs,
                                   float transmissionDelayNs)
{
    const LightPath path = lightPath(transmission, reflectionDelayNs, transmissionDelayNs);
    return static_cast<float>(path.passes * lengthM * nominalFibreNsPerM + path.originNs);
}
