/* The power that a stretch of the fibre returns. */
#ifndef WYX_RETURN_LOSS_H
#define WYX_RETURN_LOSS_H

#include <kv_api.h>
#include <wyx/slots.h>

KV_BEGIN_C

/* The summed power in dB of the stretch of this width around the position, both in a WYX_UNIT of the time
 * domain, with the points that it covers. A stretch outside the trace gives minus infinity.
 *
 * With warn = 1 the loss on the way is taken out, by comparing the scatter before the stretch with that of
 * the instrument's own fibre, whose peaks are levelled in the slot for this. *warning then becomes 1 when the
 * scatter is no fair measure: swamped by the reflection, holding a peak, sloping, or outside the trace.
 *
 * A slot without a measurement gives NaN, an empty range and an error text. */
KV_API void calcIntegratedLoss_sgl(uint8_t warn, uint8_t slot, float position, uint8_t unit, float width,
                                   float* lossDb, uint32_t* first, uint32_t* count, uint8_t* warning);

/* The one-way loss between two places: half the difference between the latest and the first summed power
 * since the last call. findEvents counts as taking such powers. Returns 0. */
KV_API int getDiffLoss(float* differenceDb);

KV_END_C

#endif
