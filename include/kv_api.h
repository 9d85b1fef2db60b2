/* What every installed header shares: the export marker and the status codes. */
#ifndef KV_API_H
#define KV_API_H

#include <stdint.h>

#define KV_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define KV_BEGIN_C extern "C" {
#define KV_END_C }
#else
#define KV_BEGIN_C
#define KV_END_C
#endif

/* The status that a plain export returns. A failure also leaves its reason in the error text of the
 * calling thread. */
enum {
    KV_OK = 0,
    KV_INTERNAL_ERROR = -1, /* a failed check, no memory, a communication or firmware error */
    KV_FAILED = -2,         /* a file, the laser or a measurement is not available; time-out; cancelled */
    KV_BAD_ARGUMENT = -3    /* an index or a count is out of range */
};

#endif
