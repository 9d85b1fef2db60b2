// Sensing compares the phases of two scans, so it asks for traces that no correction has touched.
#include <wyx/scan.h>

namespace {

uint8_t sensingFlag = 0;

} // namespace

extern "C" void SetSensingFlag(uint8_t flag)
{
    sensingFlag = flag;
}

extern "C" uint8_t GetSensingFlag()
{
    return sensingFlag;
}
