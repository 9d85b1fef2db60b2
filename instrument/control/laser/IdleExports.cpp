// Exports that hosts still call, and that have nothing left to do. They share one body.
#include <wyx/laser.h>

extern "C" int InitZYR_HW()
{
    return 0;
}

extern "C" [[gnu::alias("InitZYR_HW")]] int IsDebug();
extern "C" [[gnu::alias("InitZYR_HW")]] int IsInternalSW();
extern "C" [[gnu::alias("InitZYR_HW")]] int IsVirtualInstrument();
extern "C" [[gnu::alias("InitZYR_HW")]] int openPort();
extern "C" [[gnu::alias("InitZYR_HW")]] int powerUpOstrel();
extern "C" [[gnu::alias("InitZYR_HW")]] int setOstrelLaserState();
extern "C" [[gnu::alias("InitZYR_HW")]] int setOstrelLaserState2();
