#include <kvmath/timing.h>

#include <KvCore/Timer.hpp>

namespace {

double savedTime = 0;

} // namespace

extern "C" int getTime_ms(int* out)
{
    *out = static_cast<int>(kv::Timer::tickCountMs());
    return *out;
}

extern "C" int diffTime_ms(uint32_t start, uint32_t end, int* out)
{
    *out = static_cast<int>(end < start ? end - start - 1 : end - start);
    return *out;
}

extern "C" void SaveTime(double time)
{
    savedTime = time;
}

extern "C" double GetSavedTime()
{
    return savedTime;
}
