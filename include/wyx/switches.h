/* The three optical switches. A position is 0 to 15; higher bits are dropped.
 *
 * A setter returns when the switch has moved: 0, -2 when it still moves after 10 s, or -1 when the instrument
 * is not connected or does not answer. A getter returns 0 or -1. The spin switch and the measurement switch
 * share a register: after one has been set, the other reads 0. */
#ifndef WYX_SWITCHES_H
#define WYX_SWITCHES_H

#include <kv_api.h>

KV_BEGIN_C

KV_API int setIntCalSwitchPos(uint8_t position);
KV_API int getIntCalSwitchPos(uint8_t* position);

KV_API int setSpinSwitchPos(uint8_t position);
KV_API int getSpinSwitchPos(uint8_t* position);

KV_API int setMeasSwitchPos(uint8_t position);
KV_API int getMeasSwitchPos(uint8_t* position);

KV_END_C

#endif
