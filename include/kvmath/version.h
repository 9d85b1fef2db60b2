/* The version of KvMath. */
#ifndef KVMATH_VERSION_H
#define KVMATH_VERSION_H

#include <kv_api.h>

KV_BEGIN_C

/* Writes each part whose pointer is not null. Returns 0. */
KV_API int getKvMathVersion(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* year,
                            uint32_t* month, uint32_t* day);

KV_END_C

#endif
