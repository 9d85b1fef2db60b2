// Exports that hosts still call, and that have nothing left to do.
#include <wyx/laser.h>

extern "C" int InitZYR_HW()
{
    return 0;
}

extern "C" int IsDebug()
{
    return 0;
}

extern "C" int IsInternalSW()
{
    return 0;
}

extern "C" int IsVirtualInstrument()
{
    return 0;
}

extern "C" int openPort()
{
    return 0;
}

extern "C" int powerUpOstrel()
{
    return 0;
}

extern "C" int setOstrelLaserState()
{
    return 0;
}

extern "C" int setOstrelLaserState2()
{
    return 0;
}
