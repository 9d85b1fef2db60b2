/* The measurement slots. Slots 0 to 4 hold the host's measurements; the index that equals the slot count
 * names the reference of calibration and alignment. A slot that names no record, or has no storage (before
 * initialisation, or after the storage was created anew), gives -2. */
#ifndef WYX_SLOTS_H
#define WYX_SLOTS_H

#include <kv_api.h>

KV_BEGIN_C

/* The type of a measurement. */
enum { WYX_REFLECTION = 0, WYX_TRANSMISSION = 1 };

/* The units of a position along the fibre. A time is half the delay that the instrument measures. */
enum { WYX_UNIT_NS = 0, WYX_UNIT_M = 1, WYX_UNIT_FT = 2, WYX_UNIT_IN = 3, WYX_UNIT_MM = 4 };

/* The units of a position in the spectrum. */
enum { WYX_UNIT_NM = 0, WYX_UNIT_GHZ = 1, WYX_UNIT_THZ = 2 };

/* The polynomials that turn a spectral shift in GHz into degrees Celsius and into microstrain have this many
 * coefficients, the constant first. */
enum { WYX_COEFFICIENT_COUNT = 5 };

/* The coefficients that later measurements start with. Each array has WYX_COEFFICIENT_COUNT values, which is
 * also the count. Setting gives -3 for any other count; getting gives 0. */
KV_API int setDefaultTempStrainCoefficients_sgl(const float* temperature, const float* strain, int32_t count);
KV_API int getDefaultTempStrainCoefficients_sgl(float* temperature, float* strain, uint32_t* count);

KV_END_C

#endif
