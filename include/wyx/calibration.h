/* Calibration: two curves of gain against wavelength, which make a scan read the same at any polarisation and
 * give it its absolute level. They are measured over the range of the calibration record
 * (calibration_range.h) and kept in a file in the user's data folder.
 *
 * A new calibration takes effect only when step 3 has given it its level. Until then, also after a failure or
 * a cancellation, scans use the earlier one, or fail as uncalibrated if there was none. A status is 0, -1
 * when the instrument doesn't answer, or -2 when a step fails; the error text says why.
 *
 * In long-range mode, steps 2 and 3 switch to standard mode for their scans, and back. */
#ifndef WYX_CALIBRATION_H
#define WYX_CALIBRATION_H

#include <kv_api.h>

KV_BEGIN_C

/* All three steps, with two message boxes (wyxgui.h) that ask for the reference reflector to be connected and
 * disconnected. Cancel in either gives -2. The outputs are those of step 3. */
KV_API int ZYR_Calibrate_sgl(uint8_t* alignmentOk, float* alignmentFactorDb, float* scale);

/* Switches the laser off and on again. Always 0: a laser that stays off makes step 2 fail. */
KV_API int ZYR_Calibrate_step1(void);

/* With the reference reflector connected: measures the shape of the curves. First it measures the trigger
 * delay against the gas cell, and stores it in the instrument if it lies within 1 ns of the configured one.
 * *alignmentOk becomes 1. -2 also when the scan clips or shows no reflector, and when the scans would give
 * curves that put a later return loss, summed over 5 cm or more, more than 0.1 dB off at some polarisation: a
 * noisy laser, or a second reflection near the reflector, makes them disagree or ripple. */
KV_API int ZYR_Calibrate_step2(uint8_t* alignmentOk);

/* With nothing connected: scales the curves of the last completed step 2 by the scatter of the instrument's
 * own fibre, which it measures into the reference slot, and saves them. The alignment factor says how far the
 * two polarisation channels are apart; from 3.5 dB on, *alignmentOk is 0, but the calibration is still made.
 * -2 also without a step 2; when the scan clips, as it does while the reflector is still connected; when the
 * own fibre's scatter lies less than 16.3 dB above the noise floor 4 to 5 m beyond the port, as it does when
 * that fibre is broken or a lead is still connected; and when what step 2 found, with the uncertainty that
 * the curves' ripple gives the own fibre's level and, while the correction of the laser's phase noise is on,
 * the level that it adds there, would put later return losses more than 0.1 dB off. When only the saving
 * fails, the outputs are valid and scans use the new calibration until the next initialisation; an earlier
 * file stays as it was. */
KV_API int ZYR_Calibrate_step3(uint8_t* alignmentOk, float* alignmentFactorDb, float* scale);

/* Scans without calibration and gives the delay of the strongest reflection, late by one time step. */
KV_API int findZyrDut(float startNm, float endNm, float* delayNs);

/* ---- Files ---- */

enum { WYX_CAL_TEXT_BYTES = 512, WYX_CAL_LIST_BYTES = 1000 };

/* Makes the file of a type (1: transmission, any other: reflection) the active calibration. A failure changes
 * nothing. Statuses: 0; -1 for curves that don't fit the storage; -2 for a file that is missing, cut or
 * corrupt, or starts outside the instrument's band. */
KV_API int loadZYRcalData(uint8_t type, uint8_t* loaded);

/* Reads the file of *type, whatever its version and band, without making it active; *type becomes the file's
 * own. pCurve and sCurve each take *curveLength values: the caller has to know that they have room for the
 * file. path takes WYX_CAL_LIST_BYTES. Statuses: 0; -2 for a file that is missing or cut. */
KV_API int loadZYRcalDataToLV(uint8_t* type, float* startNm, float* endNm, float* version,
                              float* vectorLengthNs, uint32_t* curveLength, uint32_t* pointCount,
                              float* pCurve, float* sCurve, char* path);

/* Names the file of a type (0: reflection, any other: transmission), without folder and ".dat". The first 80
 * characters count. With `reset` the name is ignored, and "zyrCal_refl" or "zyrCal_trans" holds again.
 * Statuses: 0; -3 for a name with a slash or a backslash. */
KV_API int SetZyrCalFilename(const char* name, uint8_t type, uint8_t reset);

/* The current or the default name, into WYX_CAL_TEXT_BYTES. Gives 0. */
KV_API int GetZyrCalFilename(char* name, uint8_t type, uint8_t wantDefault);

/* The folder with its final separator, into WYX_CAL_TEXT_BYTES: ZYR/ under $XDG_DATA_HOME, or else under
 * ~/.local/share. Statuses: 0; -2 for a user without a home. */
KV_API int GetZyrCalFilesPath(char* folder);

/* The names of the folder's files in alphabetical order, each followed by "#", as many as fit into
 * WYX_CAL_LIST_BYTES. For type 0 or 1 the indices tell where the type's current and default names are in the
 * list; an index is 0 otherwise. */
KV_API void GetZyrCalFiles(char* list, uint8_t type, uint16_t* currentIndex, uint16_t* defaultIndex);

/* ---- Messages ---- */

/* Shows a box with wyxGUI's flags and returns its answer. With showId a line follows the text, which gives
 * the message's number unless noIdLine is set. */
KV_API int showMessageBox(int32_t messageId, uint8_t showId, const char* text, const void* unused,
                          uint8_t noIdLine, const char* caption, uint32_t flags);

KV_END_C

#endif
