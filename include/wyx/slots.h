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

/* The same for the measurement in a slot. */
KV_API int setTempStrainCoefficients_sgl(uint8_t slot, const float* temperature, const float* strain,
                                         int32_t count);
KV_API int getTempStrainCoefficients_sgl(uint8_t slot, float* temperature, float* strain, uint32_t* count);

/* Statuses of both: 0; -1 without memory; -2. */
KV_API int copyTrace(uint8_t fromSlot, uint8_t toSlot);
KV_API int emptyTrace(uint8_t slot);

enum { WYX_MEAS_TEXT_BYTES = 512 };

/* The header of slot 0 to 4, loaded or not; -1 for any other slot. `valueCount` is N, twice the number of
 * points. Each text needs WYX_MEAS_TEXT_BYTES; the gain reads as in "12 dB" and a date as in "3/14/2024
 * 09:26:53". `frequencyWindowApplied` is 0 when the window wasn't applied, else 1 or a data file's byte. */
KV_API int getZyrMeasParams_sgl(uint8_t slot, uint8_t* loaded, float* startFrequencyGhz,
                                float* frequencyStepGhz, uint32_t* valueCount, float* timeOriginNs,
                                float* timeStepNs, uint8_t* type, float* groupIndex,
                                uint8_t* frequencyWindowApplied, char* gain, char* acquisitionDate,
                                char* fileName, char* descriptor, char* calibrationDate);

/* The program that a ZYR2 file named as its writer, each text cut to `size` bytes. -1 for a slot above 4. */
KV_API int getZyrMeasSoftwareStrings(uint8_t slot, char* name, char* version, uint32_t size);

/* In nm/s. -1 for a slot above 4. */
KV_API int getZyrMeasSweepRate(uint8_t slot, uint8_t* loaded, float* sweepRate);

/* The descriptor is cut to 199 characters. -3 for a slot above 4. */
KV_API int updateZyrMeasParams(uint8_t slot, float groupIndex, const char* descriptor);

/* Sets the group index of later measurements (settings.h), and of those in slots 0 to 4. */
KV_API void setZyrMeasGroupIndex(float groupIndex);

/* The length of fibre that a measurement covers, in m and at most the maximum extended length; 0 without one.
 */
KV_API float getMaxLength(uint8_t slot);

/* How far a trace reaches before the front panel (the internal display length) and from its first point to
 * its last, in a WYX_UNIT. Here a time is the whole delay. Statuses: 0; -2. */
KV_API int getTimeMinMax(uint8_t slot, uint8_t unit, float* minimum, float* maximum);

/* The delay of point `index` of the first slot, less the time origin of the second, in the first one's time
 * steps. -2 also when a slot holds no measurement, or the result is no index. */
KV_API int GetReferenceStartIndex(uint8_t firstSlot, uint8_t secondSlot, uint32_t index, int32_t* startIndex);

/* How far the powers of S and P are apart, in dB, from `start` over `width` in a WYX_UNIT, and the points
 * that this was taken over. NaN and no points for an empty stretch or a slot without storage. */
KV_API void calcAlignmentFactor(uint8_t slot, float start, uint8_t unit, float width, float* factorDb,
                                uint32_t* first, uint32_t* count);

/* Replaces a measurement by that of the 5000 GHz around 193828 GHz, with a fixed dispersion taken out. Its
 * time step becomes 0.2 ps, its time origin stays, and its frequency axes span those 5000 GHz.
 * Statuses: 0; -1 when its spectrum misses that band, or without memory; -2 also when the slot holds no
 * measurement, its spectrum stops short of the band's lower end, or the result would not fit the slot. After
 * a failure the measurement is as it was. */
KV_API int correctDispersionForYRK(uint8_t slot);

KV_END_C

#endif
