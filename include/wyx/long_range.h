/* Long-range scans, and the steps of their linearisation for a host that has data of its own.
 *
 * A standard scan takes one sample for each fringe of the trigger interferometer, so it sees only delays
 * below half of that interferometer's. A long-range scan samples in time instead, records the fringes beside
 * the two polarisations, and afterwards moves the samples onto equal steps of optical frequency. Take one
 * with acqZyrMeas_sgl, between SetToLongRangeMode and SetToStandardMode.
 *
 * Phases are in radians and delays in ns. A step without a status that fails sets the error text and leaves
 * NaN in its results. */
#ifndef WYX_LONG_RANGE_H
#define WYX_LONG_RANGE_H

#include <kv_api.h>

KV_BEGIN_C

/* The span in nm that a long-range scan covers at the sweep rate of the present scan mode. NaN before a
 * configuration is loaded. */
KV_API float ZyrGetLongWLRange(void);

/* The whole linearisation. aux holds the fringes of the trigger interferometer, and first and second the two
 * channels, all taken at sampleRate samples a second from a sweep at the configured rate. The channels are
 * resampled in place for a device at deviceDelay, which the light reaches referenceDelay later than the
 * interferometer. aux is left holding the phase. Every array has count elements, work too.
 * Returns the trigger interferometer's phase step from one new sample to the next. */
KV_API float dataPhaseCorrect(double* aux, float* first, float* second, uint32_t count, double* work,
                              float deviceDelay, float referenceDelay, float sampleRate);

/* Replaces the fringes in `real` by their rising, unwrapped phase, as far as they lie in the bins from low up
 * to but without high. imag takes half their amplitude. Both have count elements.
 * Statuses: 0; -1 when the transform fails, as for a count of 0. */
KV_API int calcAuxPhaseFFT(double* real, double* imag, uint32_t count, uint32_t low, uint32_t high);

/* Turns the phase of an interferometer of signalDelay into what it would be if it had seen the laser over the
 * same moments as the device does. The slope stays, and the result starts at 0. Changes of the sweep rate
 * that are too fast for the interferometer to tell are left out. Both arrays have count elements. */
KV_API void calcDutPhase(double* phase, double* work, int32_t count, double deviceDelay, double signalDelay,
                         double referenceDelay, double sampleRate);

/* Replace two channels, sampled at the count rising phases, by their values at 0, step, 2 step and so on,
 * from 26 sinc terms each. Each term's distance is taken in the precision of the phase, its weight and the
 * sums in float. work has 2 count elements. */
KV_API void linearizeData_SincInterp_SandP_zyr(const double* phase, float* first, float* second,
                                               int32_t count, float* work, double step);
KV_API void linearizeData_SincInterp_SandP32_zyr(const float* phase, float* first, float* second,
                                                 int32_t count, float* work, float step);

/* Rebuild a continuous phase from the places where a wrapped one falls below 0, as a counter would: from one
 * wrap to the next it advances by `total` whole counts, which make a turn. A shorter interval is taken to
 * have minLength samples (at least 1), and one of minLength + 30 or more advances nothing. Before the first
 * wrap and after the last, the phase keeps the pace next to it. increments becomes a copy of the result,
 * whose last element is in counts. Both arrays have count elements. */
KV_API void numericalPhaseDerivCalc64(double* phase, double* increments, int32_t minLength, int32_t total,
                                      uint32_t count);
KV_API void numericalPhaseDerivCalc(float* phase, float* increments, int32_t minLength, int32_t total,
                                    uint32_t count);

KV_END_C

#endif
