/* Spot scans: a short window of the trace around one position, at the full resolution of the sweep. The
 * instrument's signal processor picks the window out, so only a 64th of the samples crosses the USB link.
 *
 * A spot scan that fails leaves its slot empty, also with keepSetup. */
#ifndef WYX_SPOT_SCAN_H
#define WYX_SPOT_SCAN_H

#include <kv_api.h>

KV_BEGIN_C

/* Measures the window around `position`, in a WYX_UNIT of the time domain, into the slot. The type is
 * WYX_REFLECTION or WYX_TRANSMISSION. keepSetup saves tuning the laser beforehand, and keeps the slot's
 * descriptor and coefficients.
 *
 * Without longRange the window spans a 64th of the trigger delay, of which 15/16 are kept: 0.59 m of fibre at
 * 400 ns. The scan must begin at least 1960 samples into the sweep, which the DAQ extension sees to.
 *
 * With longRange, which needs SetToLongRangeMode, FPGA version 3.1.4 and a trigger delay above 800 ns, it
 * spans a 32nd of the long-range trace, of which 2/3 are kept: 87 m at 10 nm/s. Its centre moves down to a
 * multiple of 12.5 ns, and the sweep grows to a power of two of samples.
 *
 * Either way the slot's time origin and zero-delay index give each kept point the delay that it has in a full
 * scan, to within a time step (the axis is centred on the window's position, not on a sample), and its
 * frequency steps, one to each of its values, span the band of the sweep. The time step is a float in both
 * of the record's copies.
 *
 * *wavelengthCalFailed becomes 1 when the gas cell could not correct the wavelength, and *overflow when a
 * polarisation channel or the signal processor clipped.
 *
 * Statuses: 0; -1 when the instrument can't be reached; -2 for a slot without storage, no calibration, an
 * FPGA that is too old, a laser that refuses or a time-out; -3 for a range that holds no window, a window
 * that leaves the trace, a scan too near the start of its sweep, or a trigger delay or settings that the
 * signal processor can't take. */
KV_API int ZYR_SpotScan(uint8_t keepSetup, uint8_t slot, uint8_t type, float startNm, float endNm,
                        float position, uint8_t unit, uint8_t longRange, uint8_t* wavelengthCalFailed,
                        uint8_t* overflow);

/* A spot scan of the reflection into slot 0 and, with calcCurves, one undecimated graph of the stretch from
 * rangeStart over rangeWidth (in `unit`), as ZYR_CalcCurves_sgl and calcZyrXaxis_sgl give it. Size xOut and
 * curveOut by CalcGraphDataSizes_sgl after a first scan. With keepSetup, xOut is not written.
 * Statuses: those of ZYR_SpotScan; -2 when the graph can't be calculated. With calcCurves, both counts are 0
 * after a failure and for an empty stretch. */
KV_API int ZYR_SpotScan_RealTime(uint8_t keepSetup, uint8_t calcCurves, float startNm, float endNm,
                                 float position, uint8_t unit, uint16_t graph, uint16_t domain,
                                 float filterWidthNs, uint8_t xUnit, uint8_t longRange, float rangeStart,
                                 float rangeWidth, float* xOut, float* curveOut, float* xStep,
                                 uint32_t* subCurveCount, uint32_t* pointCount, uint8_t* overflow);

/* What follows tunes the long-range spot scan to an FPGA design; the defaults suit the present one. */

/* Goes to the signal processor as it is. 218 at first. */
KV_API uint8_t getSpDelay(void);
KV_API void setSpDelay(uint8_t delay);

/* Only kept for the host. 11 at first. */
KV_API uint16_t getSegDelay(void);
KV_API void setSegDelay(uint16_t delay);

/* The fixed-point scale of the ratio of 12.5 ns to the trigger delay. 1024 at first. */
KV_API uint16_t getPhaseFactor(void);
KV_API void setPhaseFactor(uint16_t factor);

/* The second factor divides the amplitude and the third multiplies the time step; a scan needs both to be
 * positive. The first has no effect. All are 1 at first. */
KV_API void setMagicNumbers(float unused, float amplitudeDivisor, float timeStepFactor);

KV_END_C

#endif
