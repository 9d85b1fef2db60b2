#include "instrument/measurement/scan/TransformedScan.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/ReadOut.hpp"

#include <KvCore/Failure.hpp>

namespace wyx {

void requireSampling(Sampling sampling)
{
    if (settings().longRange != (sampling == Sampling::inTime))
        kv::fail(modules::zyrAcq, kv::status::failed, "This scan needs the instrument in ",
                 sampling == Sampling::inTime ? "long-range" : "standard", " mode.");
}

std::span<float> temporaryFloats(std::size_t count)
{
    requireRoom(count, getTempMemory().size());
    return getTempMemory().first(count);
}

} // namespace wyx
