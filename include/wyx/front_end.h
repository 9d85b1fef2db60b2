/* The analog front end of the six ADC channels: gains, DACs, coupling and the trigger.
 *
 * A status is 0, or -1 when the instrument is not connected or does not answer; other statuses are named
 * where they occur. The caller owns every buffer. */
#ifndef WYX_FRONT_END_H
#define WYX_FRONT_END_H

#include <kv_api.h>

KV_BEGIN_C

enum { WYX_GAIN_TEXT_BYTES = 512, WYX_GAIN_NOT_SET = 255 };

/* Selects the gain of both polarisation channels: step 0 to 4 (more is taken as 4), about 6 dB apart.
 * Returns the step that was selected before, or WYX_GAIN_NOT_SET when the instrument did not take the new
 * one; the selection then stays as it was. */
KV_API uint8_t setGainVectIndex(uint8_t index);
KV_API uint8_t getGainVectIndex(void);

/* A step's gain, as in "12 dB", into WYX_GAIN_TEXT_BYTES bytes. Returns 1, or 0 and the empty text when there
 * is no such step. */
KV_API uint32_t getGainString(uint8_t index, char* text);

/* The labels of all steps, each followed by '#', into WYX_GAIN_TEXT_BYTES bytes. Returns their number. */
KV_API uint32_t getGainStrings(char* text);

/* DACs 0 to 8; -1 for any other. */
KV_API int SetDAC(uint8_t dacNumber, uint16_t value);
KV_API int ReadDAC(uint8_t dacNumber, uint16_t* value);

/* What starts and clocks an acquisition: mode 0 to 3, clock source and polarity 0 or 1; -2 otherwise. */
KV_API int SetTriggerMode(uint8_t mode, uint8_t clockSource, uint8_t polarity);

/* The coupling, 0 or 1, of channel 0 to 5; -3 for other values. */
KV_API int Set_ADC_ACDC(uint8_t channel, uint8_t coupling);
KV_API int Get_ADC_ACDC(uint8_t channel, uint8_t* coupling);

/* The multiplexer in front of channel 3, 0 or 1; -3 otherwise. It shares its bit with that channel's
 * coupling. */
KV_API int SetMUX(uint8_t state);
KV_API int GetMUX(uint8_t* state);

KV_END_C

#endif
