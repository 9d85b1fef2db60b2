// A scan into a slot, in each of its modes.
#include <wyx/scan.h>

#include "instrument/LogModules.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "instrument/measurement/scan/LongRangeScan.hpp"
#include "instrument/measurement/scan/PostProcessing.hpp"
#include "instrument/measurement/scan/ScanHeader.hpp"
#include "instrument/measurement/scan/StandardScan.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/settings.h>

#include <algorithm>
#include <array>

namespace wyx {
namespace {

struct Request {
    float startNm;
    float endNm;
    std::uint8_t type;
    bool window;
};

// The type of the request plays no part in a standard scan; it only goes into the header.
TransformedScan scanStandard(const ZyrMeas& record, const Request& request)
{
    // Comes before the sweep, so a record that is too small is refused without one.
    requireRoomForScan(record, request.startNm, request.endNm);
    return ZYR_Scan(request.startNm, request.endNm, {.window = request.window});
}

TransformedScan scanLongRange(const ZyrMeas& record, const Request& request)
{
    record.requireCapacity(getLongRangePoints());
    return ZYR_Scan_Long(request.startNm, request.endNm, request.type, request.window);
}

// One row of the table that acquireInto searches by number. Scan and post-processing are separate,
// so the uncorrected modes share the scans of the corrected ones and differ in what follows.
struct Mode {
    std::uint8_t number;
    // Where this is false, the scan goes without a window whatever the frequency filter flag says.
    bool takesWindow;
    TransformedScan (*scan)(const ZyrMeas&, const Request&);
    void (*postProcess)(const TransformedScan&, const Traces&);
};

constexpr std::array modes{
    Mode{WYX_ACQUIRE_STANDARD, true, scanStandard, postProcessStandard},
    Mode{WYX_ACQUIRE_LONG_RANGE, true, scanLongRange, postProcessLongRange},
    Mode{WYX_ACQUIRE_STANDARD_UNCORRECTED, false, scanStandard, postProcessRecover},
    Mode{WYX_ACQUIRE_LONG_RANGE_UNCORRECTED, false, scanLongRange, postProcessRecover},
};

/// The record is marked as loaded last of all, so no failure leaves half a measurement in view.
TransformedScan acquireInto(ZyrMeas& record, float startNm, float endNm, std::uint8_t type,
                            std::uint8_t number)
{
    record.reset();
    // Covers all that can throw from here on, the two header calls included.
    kv::ScopeExit resetAfterFailure([&] { record.reset(); });

    TransformedScan scan;
    Request request{startNm, endNm, type, false};
    if (const auto* mode = std::ranges::find(modes, number, &Mode::number); mode != modes.end()) {
        // The header gets this same value, so it tells whether a window was really used and not
        // just whether the flag was set.
        request.window = mode->takesWindow && getFreqFilterFlag() != 0;
        scan = mode->scan(record, request);
        // The count is known only from the finished scan, and must be set before the
        // post-processing is handed the traces to fill.
        record.setValueCount(scan.sampleCount());
        mode->postProcess(scan, record.traces());
    }
    // Follows the scan because both steps are results of it.
    describeScan(record.header, {startNm, type, scan.timeStepNs, scan.frequencyStepGhz, request.window});
    describeInstrument(record.header);

    resetAfterFailure.dismiss();
    record.markLoaded();
    return scan;
}

} // namespace
} // namespace wyx

// Both output pointers must be valid, since they are written before anything else happens. A call
// that fails leaves both flags at 0: they get their values only after acquireInto has returned.
extern "C" int acqZyrMeas_sgl(uint8_t slot, float startNm, float endNm, uint8_t type, uint8_t mode,
                              uint8_t* wavelengthCalFailed, uint8_t* overflow)
{
    using namespace wyx;
    const kv::Origin origin = modules::zyrAcq;
    *wavelengthCalFailed = *overflow = 0;
    return kv::guarded([&] {
        const TransformedScan scan =
            acquireInto(boundRecord(origin, slot, noSlotToScanText), startNm, endNm, type, mode);
        *wavelengthCalFailed = scan.wavelengthCalFailed;
        *overflow = scan.overflow;
    });
}
