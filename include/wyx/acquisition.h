/* Raw samples, straight from the instrument, and the arithmetic around a sweep.
 *
 * A status is 0, or -1 when the instrument is not connected or does not answer; other statuses are named
 * where they occur. The caller owns every buffer; after a failure its content means nothing.
 *
 * In a channel mask, bit k stands for channel k, 0 to 5. A read-out starts at an address in the FPGA's
 * memory, which counts four to every three samples, and gives the converter's own values, whose sign is
 * inverted. One of 4 GiB or more is refused with -3. */
#ifndef WYX_ACQUISITION_H
#define WYX_ACQUISITION_H

#include <kv_api.h>

KV_BEGIN_C

/* `count` samples of each channel of the mask (0 means all six), one channel after another. */
KV_API int ReadChannelData(uint32_t start, uint32_t count, uint8_t mask, int16_t* samples);

/* `count` values as they lie in memory: sample 0 of channels 0 to 5, then sample 1, and so on. */
KV_API int ReadDDR2(uint32_t start, uint32_t count, int16_t* samples);

/* `count` points of each channel of the mask from the signal processor, which mixes down by `frequencyWord` /
 * 2^25 cycles a sample and keeps one point in 64. A point is 2 values (real, imaginary), or 3 when `wide`
 * adds the auxiliary phase step. The first sample is `startRemainder` after the address `start`. With
 * `keepSetup` both stay, with the count, as the last call set them. */
KV_API int Read_ZYR_DSP(uint8_t keepSetup, uint32_t frequencyWord, uint32_t count, uint32_t start,
                        uint8_t startRemainder, uint8_t mask, uint8_t wide, int16_t* values);

/* Receives `count` values of a read-out that the caller has started through the registers. */
KV_API int ReadDDR2_DSP(uint32_t count, int16_t* values);

/* Acquires with the trigger and the length that are set, without driving the laser. `samples` takes
 * 6 * samplesPerChannel values in counts, one channel after another; `channelCount` becomes 6. Returns -2
 * when the acquisition times out or is shorter, and -1 also when the raw-data storage is too small. */
KV_API int GenericAcqData(uint32_t samplesPerChannel, float* samples, uint32_t* channelCount);

enum { WYX_MAX_WL_RANGES = 8 };

/* The spans in nm that scans from `startNm` can have: the first covers at least `spanNm` and each further one
 * has twice the points, up to the longest scan. `spansNm` takes WYX_MAX_WL_RANGES values, of which `count`
 * are written. Returns 0, or -3 and the count 0 when the range holds no sample. */
KV_API int calcWLRanges(float startNm, float spanNm, float* spansNm, uint32_t* count);

/* Finds the first dip in `count` values that is deeper than `threshold`, and fits a parabola to the lowest
 * `fraction` of what lies below that depth. Gives its centre and the first and last value of the fit, as
 * indices. Returns 0, -1 when there is no dip, or -2 when there is one that can't be fitted. */
KV_API int FindFirstPeak_Research(const float* data, uint32_t count, float* centre, uint32_t* startIndex,
                                  uint32_t* endIndex, float fraction, float threshold);

KV_END_C

#endif
