// The input is a calibration file. If it loads, the ranges are worked out from it and scans apply it.
#include "fuzz/support/SmallInstrument.hpp"
#include "fuzz/support/Target.hpp"
#include "instrument/measurement/calibration/FileNames.hpp"
#include "simulator/Instrument.hpp"

#include <wyx/calibration.h>
#include <wyx/calibration_range.h>
#include <wyx/laser.h>
#include <wyx/slots.h>

namespace {

void readWithoutActivating(std::size_t fileBytes)
{
    // The file holds two curves of doubles, which is all that a caller can know of their length.
    std::vector<float> p(fileBytes / (2 * sizeof(double)));
    std::vector<float> s(p.size());
    std::vector<char> path(WYX_CAL_LIST_BYTES);
    std::uint8_t type = WYX_REFLECTION;
    float value = 0;
    std::uint32_t length = 0;
    std::uint32_t points = 0;
    loadZYRcalDataToLV(&type, &value, &value, &value, &value, &length, &points, p.data(), s.data(),
                       path.data());
    fuzz::expect(length <= p.size(), "no more values are reported than the file holds");
}

void useRanges()
{
    calcCalLimits(WYX_CAL_RECORD);
    getRangeSelectionIndex(WYX_CAL_RECORD);

    std::vector<float> spansNm(WYX_MAX_CAL_RANGES);
    std::vector<char> date(WYX_DATE_TEXT_BYTES);
    float value = 0;
    std::uint32_t number = 0;
    std::uint8_t type = 0;
    getCalParameters_sgl(&value, &number, &value, &number, &value, spansNm.data(), &number, &number, &number,
                         &type, nullptr, WYX_CAL_RECORD, date.data(), &value, &value);
    for (const std::uint8_t isStart : {0, 1})
        coerceWL_ZYR_sgl(1550, isStart, 2, 1, &value, &value, &value, WYX_CAL_RECORD);
}

} // namespace

void fuzz::prepare()
{
    sim::setUp(smallInstrument());
    expect(initialise() && setLaserState(1) == 0, "the instrument starts");
}

void fuzz::run(Bytes input)
{
    putFile(wyx::calibrationPath(WYX_REFLECTION), input);
    readWithoutActivating(input.size());

    std::uint8_t loaded = 0;
    if (loadZYRcalData(WYX_REFLECTION, &loaded) != 0)
        return;
    useRanges();
    expect((input.back() % 2 == 0 ? scan() : spotScan()) == 0, "a calibration that loads serves for a scan");
    sim::clearJournal();
}
