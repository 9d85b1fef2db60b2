// All that tells the simulated plug-in from the installed one.
#include "simulator/Instrument.hpp"

std::unique_ptr<usblink::UsbDevice> usblink::createUsbDevice()
{
    return sim::makeUsbDevice();
}
