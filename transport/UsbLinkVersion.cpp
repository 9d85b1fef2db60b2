#include <usblink/version.h>
#include <usblink/version.hpp>

#include <KvCore/Failure.hpp>

namespace usblink {
namespace {

struct UsbLinkVersionLog {
    static void init()
    {
        kv::logWarning({kv::Module{"UsbLinkVersion"}, "UsbLinkVersionLog::init"},
                       "UsbLink version: ", getUsbLinkVersion().toString());
    }
};

const kv::CountedInit versionLog{__AutoInitUsbLinkVersionLog_Count(), UsbLinkVersionLog::init};

} // namespace

kv::Version getUsbLinkVersion()
{
    return {0, 9, 0, 2001, 1, 1};
}

unsigned& __AutoInitUsbLinkVersionLog_Count()
{
    static unsigned count = 0;
    return count;
}

} // namespace usblink

extern "C" int getUsbLinkVersion(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* year,
                                 uint32_t* month, uint32_t* day)
{
    usblink::getUsbLinkVersion().copyTo({major, minor, patch, year, month, day});
    return kv::status::ok;
}
