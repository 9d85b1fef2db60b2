#include "instrument/LogModules.hpp"

#include <wyx/version.h>
#include <wyx/version.hpp>

#include <KvCore/Failure.hpp>

namespace wyx {
namespace {

struct ZYRVersionLog {
    static void init()
    {
        kv::logWarning({modules::version, "ZYRVersionLog::init"},
                       "ZYR version: ", getZYRVersion().toString());
    }
};

const kv::CountedInit versionLog{__AutoInitZYRVersionLog_Count(), ZYRVersionLog::init};

} // namespace

kv::Version getZYRVersion()
{
    // The numbers of the release come from the build, which names the library's file by them.
    return {LIBRARY_VERSION_MAJOR, LIBRARY_VERSION_MINOR, LIBRARY_VERSION_PATCH, 2001, 1, 1};
}

unsigned& __AutoInitZYRVersionLog_Count()
{
    static unsigned count = 0;
    return count;
}

} // namespace wyx

extern "C" int getZYRVersion(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* year,
                             uint32_t* month, uint32_t* day)
{
    wyx::getZYRVersion().copyTo({major, minor, patch, year, month, day});
    return kv::status::ok;
}
