/* Loading the instrument's parameters (profile.h) from a text of "key=value" lines, and storing that text in
 * the instrument. A key that a text lacks takes its default.
 *
 * A text is refused with -1, and the parameters stay as they were, when a value is no number, doesn't fit
 * its field, or leaves no scan to take: a trigger delay that isn't positive, limits in the wrong order.
 * Calls that reach the EEPROM also give -1 without an instrument or when it doesn't answer. */
#ifndef WYX_CONFIGURATION_H
#define WYX_CONFIGURATION_H

#include <kv_api.h>

KV_BEGIN_C

/* Loads the text and the decimation setting from the instrument. An invalid decimation setting is reset
 * there. After a failure the configuration counts as not loaded. */
KV_API int LoadConfiguration(void);

/* Reads the text up to its first zero byte, as from the instrument. -2 for a file that can't be read, -1 for
 * one in UTF-16. */
KV_API int LoadConfigurationFromFile(const char* path);
KV_API int LoadConfigurationFromString(const char* text);

/* Every option at its default. The configuration then counts as not loaded. */
KV_API int LoadDefaultConfiguration(void);

/* Takes the parameters afresh from the text that was loaded last, with the updates made to it since. */
KV_API int ParseConfiguration(void);

/* Set the delays, the laser and the wavelength limits of a typical instrument and leave the rest alone: one
 * with a trigger delay of 850 ns, and one with 1630 ns. */
KV_API void LoadCfgDefaults(void);
KV_API void LoadZyrCfgDefaults(void);

/* Works out the size of the longest scan from the parameters, for the next storage layout. Returns its span
 * in nm, or NaN when there is none. */
KV_API float calcMaxScanSizes(void);

/* The same for another trigger delay and other limits: returns the points of the longest scan and gives its
 * span and the samples per channel that acquiring it takes. The sizes and the delay for sizing stay in force.
 * When there is no such scan, nothing changes, the counts are 0 and the span is NaN. */
KV_API uint32_t testWLRange(float triggerDelayNs, float lowNm, float highNm, float* rangeNm,
                            uint32_t* rawScanSize);

/* Copies what fits of the instrument's text (4096 characters at most) into `size` bytes, terminated. */
KV_API int GetConfigurationString(char* buffer, uint32_t size);

/* Changes one key of the loaded text, which is first loaded from the instrument if there is none. With
 * `write` set, the whole text then replaces the instrument's. The parameters follow at the next load or
 * parse. -1 when the text would exceed 4095 characters, or is to be written and would not load; -3 for a line
 * break in the key or the value. After a failure the loaded text is as it was. */
KV_API int UpdateConfigurationString(const char* key, const char* value, uint8_t write);

/* Loads a file and stores all options in the instrument; nothing is stored when the load fails. -1 also when
 * the text would exceed 4095 characters. */
KV_API int WriteConfigurationFromFile(const char* path);

/* Saves the instrument's text. -2 when the file can't be written. A failure leaves an earlier file as it was.
 */
KV_API int WriteConfigurationToFile(const char* path);

KV_END_C

#endif
