/* What a host may ask about the program, and the conversions between delay and length. */
#ifndef WYX_PROGRAM_INFO_H
#define WYX_PROGRAM_INFO_H

#include <kv_api.h>

KV_BEGIN_C

enum { WYX_PROGRAM_NAME_BYTES = 100 };

/* Each copies a terminated text into a buffer of the stated size and returns 0. */
KV_API int getProgramName(char* buffer);            /* WYX_PROGRAM_NAME_BYTES */
KV_API int getProgramVISName(char* buffer);         /* WYX_PROGRAM_NAME_BYTES */
KV_API int getProgramAbbreviation(char* buffer);    /* WYX_PROGRAM_NAME_BYTES */
KV_API int getSystemType(char* buffer);             /* 10 bytes */
KV_API int getSwReleaseCandidateInfo(char* buffer); /* 80 bytes */
KV_API int getSwReleaseInfo(char* buffer);          /* 80 bytes */
KV_API int getSwDateInfo(char* buffer);             /* 80 bytes */

/* The computer's physical memory in MiB, rounded down. */
KV_API uint32_t getInstalledRAM_MB(void);

/* Between a delay in ns and a length in m, for a group index of 1.5 whatever the setting is. With
 * `transmission` 0 the light goes there and back and length 0 lies at the reflection delay; otherwise it goes
 * one way and length 0 lies at the transmission delay. */
KV_API float timeDelayToLength(float timeDelayNs, int32_t transmission, float reflectionDelayNs,
                               float transmissionDelayNs);
KV_API float lengthToTimeDelay(float lengthM, int32_t transmission, float reflectionDelayNs,
                               float transmissionDelayNs);

/* The nominal wavelength of the band in nm, 1550 at first. Selecting a set of gas-cell lines sets it. */
KV_API float getRefWavelength(void);
KV_API void setRefWavelength(float wavelengthNm);

KV_END_C

#endif
