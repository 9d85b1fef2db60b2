/* The parameters of the sensing graphs.
 *
 * These graphs compare a measurement with the sensing reference, the last slot. At each sensor the spectra of
 * one gage length of both are correlated, and the place of the peak is the spectral shift, from which
 * temperature, strain and the growing delay follow. The parameters hold from load to unload. A graph for
 * which they don't suit the measurement fails with -2 and a text that names the setting. */
#ifndef WYX_SENSING_H
#define WYX_SENSING_H

#include <kv_api.h>

KV_BEGIN_C

/* The gage length, 2 cm at first, under two names. It is stored as given, and the sensors move with it: they
 * lie the gage length over the gage-to-spacing ratio apart, cut to whole samples. */
KV_API void set_gagelength(float gageLengthCm);
KV_API float get_gagelength(void);
KV_API void set_shift_resolution(float gageLengthCm);
KV_API float get_shift_resolution(void);

/* In cm, as SetSensingParamsSimple stored it. The first values, 0.2 and a ratio of 3, don't agree. */
KV_API float get_sensor_spacing(void);

/* Stores the three lengths and gives them back adjusted, with the gage-to-spacing ratio that they make.
 *
 * The gage is kept between 0.03 and 10 cm and the spacing above 0.015 cm (0.8 and 0.4 cm in long-range mode),
 * both in whole samples of the reference if that is loaded. The sensing length grows to hold the gage. A
 * spacing above half of it is cut to that for the caller and the ratio, though not for get_sensor_spacing. */
KV_API void SetSensingParamsSimple(float* gageLengthCm, float* sensorSpacingCm, float* sensingLengthM,
                                   float* ratio);

/* Stores these as given:
 *   minimumQuality  a sensor is tried again until its quality reaches this; 2 at first, which none does
 *   spareOrder      only reported back; 12
 *   order           the correlation takes 2^order points, which must hold the gage; 12, and at most 22
 *   offsetFactor    scales the delay by which the measurement is followed along the fibre, and with
 *                   it the temporal shift; 1.02044
 *   chirpSpan       the spread of the chirps that further trials take off the measurement; 20
 *   trialCount      5, and at most 1000. Calculating a temporal shift sets it to 1, where it stays. */
KV_API void SetSensingParamsAdvanced(float minimumQuality, uint32_t spareOrder, uint32_t order,
                                     float offsetFactor, uint32_t chirpSpan, uint32_t trialCount);

/* Both setters in one. */
KV_API void SetSensingParams(float* gageLengthCm, float* sensorSpacingCm, float* sensingLengthM,
                             float minimumQuality, float* ratio, uint32_t spareOrder, uint32_t order,
                             float offsetFactor, uint32_t chirpSpan, uint32_t trialCount);

KV_API void GetSensingParams(float* gageLengthCm, float* sensorSpacingCm, float* sensingLengthM, float* ratio,
                             float* minimumQuality, uint32_t* spareOrder, uint32_t* order,
                             float* offsetFactor, uint32_t* chirpSpan, uint32_t* trialCount);

/* A length in samples of the slot's measurement, and `factor` times that. Both are 0 without a measurement.
 */
KV_API void res_cm_to_step_and_width(uint8_t slot, double resolutionCm, double factor, double* step,
                                     double* width);

KV_END_C

#endif
