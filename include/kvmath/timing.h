/* A millisecond clock, and a call with which a host can try its error handling. */
#ifndef KVMATH_TIMING_H
#define KVMATH_TIMING_H

#include <kv_api.h>

KV_BEGIN_C

/* Writes and returns the milliseconds since the computer started, wrapping at 32 bits. */
KV_API int getTime_ms(int* out);

/* Writes and returns end - start, in ms; one less when the counter has wrapped in between. */
KV_API int diffTime_ms(uint32_t start, uint32_t end, int* out);

/* One value that the library keeps for the host; 0 until the first is saved. */
KV_API void SaveTime(double time);
KV_API double GetSavedTime(void);

/* Writes the value to *out. Returns 0, or -1 with an error text for a value above 1000. */
KV_API int LV_experiment(uint32_t* out, uint32_t value);

KV_END_C

#endif
