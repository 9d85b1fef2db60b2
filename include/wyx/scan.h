/* Scans: one sweep of the laser becomes a measurement in a slot (slots.h).
 *
 * A sweep begins at startNm and takes the power of two of samples, N, that comes nearest to endNm.
 * Statuses: 0; -1 without an instrument, when it doesn't answer, or without memory; -2 for a slot without
 * storage, a scan that is too long for it, an instrument that is not calibrated, or a failure of the laser or
 * the sweep; -3 for a range that holds no sample. The caller owns every buffer. */
#ifndef WYX_SCAN_H
#define WYX_SCAN_H

#include <wyx/slots.h>

KV_BEGIN_C

/* The modes of acqZyrMeas_sgl. An uncorrected scan has the calibration applied, but no window, no division by
 * N and none of the corrections along the trace.
 *
 * A long-range scan (long_range.h) covers ZyrGetLongWLRange from startNm on, whatever endNm, and is sharpest
 * at the distance given to SetDutLength. It needs the instrument in long-range mode, and a standard scan
 * needs it in standard mode: -2 otherwise. */
enum {
    WYX_ACQUIRE_STANDARD = 0,
    WYX_ACQUIRE_LONG_RANGE = 1,
    WYX_ACQUIRE_STANDARD_UNCORRECTED = 2,
    WYX_ACQUIRE_LONG_RANGE_UNCORRECTED = 3
};

/* Measures into the slot, which is empty after a failure. `type` is WYX_REFLECTION or WYX_TRANSMISSION. A
 * mode of 4 or more acquires nothing, and leaves a measurement that has a header and no points.
 *   wavelengthCalFailed  1 when no gas-cell line was found: the wavelengths are then the laser's own
 *   overflow             1 when S or P was over range: the levels are then wrong, so lower the gain */
KV_API int acqZyrMeas_sgl(uint8_t slot, float startNm, float endNm, uint8_t type, uint8_t mode,
                          uint8_t* wavelengthCalFailed, uint8_t* overflow);

/* Not 0: standard scans leave out the roll-off and phase-noise corrections, as sensing needs. 0 at first. */
KV_API void SetSensingFlag(uint8_t flag);
KV_API uint8_t GetSensingFlag(void);

/* What a host needs in order to fit the scale factors of the phase-noise correction. Makes an uncorrected
 * scan into slot 0, and gives its S trace and the term that scale factors of amplitude 1 and phase 0 would
 * subtract from it. Each is *halfCount real parts and then as many imaginary parts, *timeStepNs apart: N
 * values, which is at most CfgGetMaxRawMeasCount as it was at initialisation. -2 also when the configured
 * auxiliary delay and slice width don't suit the scan. After a failure the count is 0. */
KV_API int FindZyrScaleFactors(float startNm, float endNm, uint32_t* halfCount, float* sTrace,
                               float* correctionTerm, float* timeStepNs);

KV_END_C

#endif
