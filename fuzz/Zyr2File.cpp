// The input is a ZYR2 measurement file. Its last byte also chooses how it is viewed.
#include "fuzz/support/MeasurementUse.hpp"

void fuzz::prepare()
{
    prepareForMeasurements();
}

void fuzz::run(Bytes input)
{
    const std::string path = scratchPath("input.zyr2");
    putFile(path, input);
    loadAndUse(path, input.empty() ? 0 : input.back());
}
