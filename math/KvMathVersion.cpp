#include <kvmath/version.h>
#include <kvmath/version.hpp>

#include <KvCore/Failure.hpp>

namespace kvmath {
namespace {

struct KvMathVersionLog {
    static void init()
    {
        kv::logWarning({kv::Module{"KvMathVersion"}, "KvMathVersionLog::init"},
                       "KvMath version: ", getKvMathVersion().toString());
    }
};

const kv::CountedInit versionLog{__AutoInitKvMathVersionLog_Count(), KvMathVersionLog::init};

} // namespace

kv::Version getKvMathVersion()
{
    // The numbers of the release come from the build, which names the library's file by them.
    return {LIBRARY_VERSION_MAJOR, LIBRARY_VERSION_MINOR, LIBRARY_VERSION_PATCH, 2001, 1, 1};
}

unsigned& __AutoInitKvMathVersionLog_Count()
{
    static unsigned count = 0;
    return count;
}

} // namespace kvmath

extern "C" int getKvMathVersion(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* year,
                                uint32_t* month, uint32_t* day)
{
    kvmath::getKvMathVersion().copyTo({major, minor, patch, year, month, day});
    return kv::status::ok;
}
