#include "instrument/measurement/scan/TransformedScan.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/ReadOut.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"

#include <KvCore/Failure.hpp>

namespace wyx {

void prepareSampling(Sampling sampling)
{
    if (settings().longRange != (sampling == Sampling::inTime))
        kv::fail(modules::zyrAcq, kv::status::failed, "This scan needs the instrument in ",
                 sampling == Sampling::inTime ? "long-range" : "standard", " mode.");
    settleFrontEnd();
}

std::span<float> temporaryFloats(std::size_t count)
{
    requireRoom(count, getTempMemory().size());
    return getTempMemory().first(count);
}

} // namespace wyx
