// The input is a measurement file in the ZYR/OFDR data format. Its last byte also chooses how it is viewed.
#include "fuzz/support/MeasurementUse.hpp"

#include <wyx/calibration_range.h>
#include <wyx/files.h>

#include <vector>

namespace {

void loadWithoutSlot(const std::string& path, std::size_t fileBytes)
{
    // The file holds two arrays of doubles, which is all that a caller can know of their length.
    std::vector<float> s(fileBytes / (2 * sizeof(double)));
    std::vector<float> p(s.size());
    std::vector<char> acquired(WYX_DATE_TEXT_BYTES);
    float value = 0;
    std::uint16_t type = 0;
    std::uint32_t number = 0;
    std::uint32_t count = 0;
    loadZyrDataToLV(path.c_str(), 0, &value, &value, &value, &type, &number, &number, &count, acquired.data(),
                    s.data(), p.data());
    fuzz::expect(count <= s.size(), "no more values are reported than the file holds");
}

} // namespace

void fuzz::prepare()
{
    prepareForMeasurements();
}

void fuzz::run(Bytes input)
{
    const std::string path = scratchPath("input.zyr");
    putFile(path, input);
    loadWithoutSlot(path, input.size());
    loadAndUse(path, input.empty() ? 0 : input.back());
}
