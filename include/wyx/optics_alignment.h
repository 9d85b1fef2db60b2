/* Balancing the two polarisation channels, S and P, of an initialised instrument.
 *
 * A status is 0, -1 when the instrument is not connected or does not answer, or -2 when the laser, a motor or
 * an acquisition fails. Status 0 does not say that the optics are aligned: `aligned` does, with 1, and is 0
 * after any failure. */
#ifndef WYX_OPTICS_ALIGNMENT_H
#define WYX_OPTICS_ALIGNMENT_H

#include <kv_api.h>

KV_BEGIN_C

/* Steps motors 1 and 2 until the light on S and P differs by less than 8 %, or until neither motor helps any
 * more, and leaves them there. The laser stands at `startNm` (0 means 1540). With `homeMotors` 1 the search
 * begins from the middle of their travel. With `showProgress` set it can be cancelled: `cancelled` becomes 1,
 * and a few more steps are taken.
 *
 * The gain and the front end are restored on every way out. The laser is switched off for a moment at the
 * start, and stays off if the instrument is lost just then. Returns -3 for a start that is no wavelength. */
KV_API int ZYR_Align(float startNm, uint8_t homeMotors, uint8_t showProgress, uint8_t* cancelled,
                     uint8_t* aligned);

/* Moves nothing: scans the calibrated range into the reference record, at the highest gain, and tests whether
 * the power of S and P between 4 and 5 m differs by less than 3.5 dB. The scan is a standard one in either
 * mode, and the mode and the gain are restored. An overflow is not reported, so connect nothing that
 * reflects strongly. */
KV_API int CheckAlignment(uint8_t* aligned);

KV_END_C

#endif
