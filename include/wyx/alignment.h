/* Aligning the optics.
 *
 * A status is 0, -1 when the instrument is not connected or does not answer, or -2 when the laser, a motor or
 * an acquisition fails; other statuses are named where they occur. The caller owns every buffer. */
#ifndef WYX_ALIGNMENT_H
#define WYX_ALIGNMENT_H

#include <kv_api.h>

KV_BEGIN_C

/* Prepares the instrument for reading detector levels over a range in nm. With `homeMotors` 1, motors 1 and 2
 * first go to the middle of their travel. `offsets` takes the levels of the 6 channels in the dark, in
 * counts; the laser is switched off for that, and on again. Takes more than 4 s. Returns -3 for a range that
 * is no range of wavelengths. */
KV_API int Reflectometer_InitAlignment(uint8_t homeMotors, float startNm, float endNm, float* offsets);

/* Back to measuring, with the gain that was selected before. */
KV_API int Reflectometer_CleanupAlignment(void);

KV_END_C

#endif
