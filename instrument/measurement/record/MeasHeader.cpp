#include "instrument/measurement/record/MeasHeader.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Text.hpp>
#include <KvCore/Truncate.hpp>

#include <algorithm>

namespace wyx {

std::int32_t MeasHeader::zeroDelayOfAxis() const
{
    return kv::truncateTo<std::int32_t>(-timeOrigin() / timeStep());
}

SensingCoefficients& defaultCoefficients()
{
    static SensingCoefficients defaults{{0, -0.8013877F, 0, 0, 0}, {0, -6.668F, 0, 0, 0}};
    return defaults;
}

int SensingCoefficients::copyFrom(const float* newTemperature, const float* newStrain, std::int64_t count)
{
    if (count != WYX_COEFFICIENT_COUNT)
        return kv::refuse(kv::status::badArgument, "There must be ", +WYX_COEFFICIENT_COUNT,
                          " coefficients of each kind, not ", count, ".");
    std::copy_n(newTemperature, temperature.size(), temperature.begin());
    std::copy_n(newStrain, strain.size(), strain.begin());
    return kv::status::ok;
}

void SensingCoefficients::copyTo(float* temperatureOut, float* strainOut, std::uint32_t* count) const
{
    std::ranges::copy(temperature, temperatureOut);
    std::ranges::copy(strain, strainOut);
    *count = WYX_COEFFICIENT_COUNT;
}

CarriedText::CarriedText(std::string_view text)
{
    std::ranges::copy(text.substr(0, bytes), field.begin());
}

std::string_view CarriedText::text() const
{
    return kv::fieldText(std::span(field));
}

std::string formatDate(const kv::SYSTEMTIME& time)
{
    return kv::formatText("%u/%u/%u  %02u:%02u:%02u", time.wMonth, time.wDay, time.wYear, time.wHour,
                          time.wMinute, time.wSecond);
}

} // namespace wyx

extern "C" int setDefaultTempStrainCoefficients_sgl(const float* temperature, const float* strain,
                                                    int32_t count)
{
    return wyx::defaultCoefficients().copyFrom(temperature, strain, count);
}

extern "C" int getDefaultTempStrainCoefficients_sgl(float* temperature, float* strain, uint32_t* count)
{
    wyx::defaultCoefficients().copyTo(temperature, strain, count);
    return kv::status::ok;
}
