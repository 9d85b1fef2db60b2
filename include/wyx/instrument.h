/* Initialisation, and what the instrument is set up to measure.
 *
 * A call that reaches the instrument gives -1 when there is none or it doesn't answer. */
#ifndef WYX_INSTRUMENT_H
#define WYX_INSTRUMENT_H

#include <kv_api.h>

KV_BEGIN_C

/* Connects, loads the configuration, sets the instrument up in standard mode and creates the slots. The
 * configuration is the instrument's own or, with `fromSettingsFile`, that of bin/wyx_system.ini beside this
 * library's folder. The laser is not switched on. A later call starts afresh, without the measurements and
 * the calibration that were there, but at the gain step that was selected.
 *   simulate            not 0 asks for the virtual instrument, which serves for files only; it becomes 1
 *                       when no instrument can be reached, and the status is still 0
 *   hardwareConfigured  1 once a real instrument is set up
 *   slotCount           5, or 4 for the longest records; 0 when the instrument could not be set up
 * Statuses: 0; those of loading a configuration (configuration.h); -1 without memory. */
KV_API int configureZYR(uint8_t fromSettingsFile, uint8_t* simulate, uint8_t* hardwareConfigured,
                        uint8_t* slotCount);

/* Copies the text of the calling thread's last failure, cut to `size` bytes and terminated. Gives 0. */
KV_API int ZYR_GetLastErrorMessage(char* text, uint32_t size);

/* Selects an entry and one of its ranges (decimation.h), and with `writeEeprom` stores the choice for the
 * next start. The storage follows at the next initialisation. The present choice gives 0 at once and leaves
 * *slotCountChanged alone. -2 when there is no such entry or range. After a failure the choice is as it was.
 */
KV_API int SetInstrumentDeciCfg(uint32_t entryIndex, uint8_t rangeIndex, uint8_t writeEeprom,
                                uint8_t* entryChanged, uint8_t* slotCountChanged);

/* Both are 5 while nothing is selected, as on the virtual instrument. */
KV_API void GetInstrumentDeciCfg(uint32_t* entryIndex, uint8_t* rangeIndex);

/* SetInstrumentDeciCfg for the configuration's decimation factor and resolution selection, without storing.
 */
KV_API int ConfigDecimation(void);

/* Whether that choice would change the slot count. -1, with the output left alone, when there is no such
 * entry or range. */
KV_API int DeciCfgRestartRequired(uint32_t entryIndex, uint8_t rangeIndex, uint8_t* restartRequired);

/* In long-range mode the instrument samples in time and undecimated, as long-range scans need. Standard mode
 * brings the selected decimation back. */
KV_API int SetToLongRangeMode(void);
KV_API int SetToStandardMode(void);

/* 1 when the FPGA is of version 3.1.4 or later; 0 when it is older or can't be read. */
KV_API uint8_t IsExtendedSpotScanAvailable(void);

KV_END_C

#endif
