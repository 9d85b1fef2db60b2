/* Aligning the optics.
 *
 * A status is 0, -1 when the instrument is not connected or does not answer, or -2 when the laser, a motor or
 * an acquisition fails; other statuses are named where they occur. The caller owns every buffer. */
#ifndef WYX_ALIGNMENT_H
#define WYX_ALIGNMENT_H

#include <kv_api.h>

KV_BEGIN_C

/* Prepares the instrument for reading detector levels over a range in nm. With `homeMotors` 1, motors 1 and 2
 * first go to the middle of their travel. `offsets` takes the levels of the 6 channels in the dark, in
 * counts; the laser is switched off for that, and on again. Takes more than 4 s. Returns -3 for a range that
 * is no range of wavelengths.
 *
 * A failure needs no clean-up. Only if the instrument stays out of reach may the laser be left off. */
KV_API int Reflectometer_InitAlignment(uint8_t homeMotors, float startNm, float endNm, float* offsets);

/* Back to measuring, with the gain that was selected before. */
KV_API int Reflectometer_CleanupAlignment(void);

/* These two make one short sweep from `lowNm` on, with the switches and the front end as they are, and
 * overwrite the raw-data buffer. `highNm` is not read. A spinner delay of 0 stands for the configured one.
 * After a failure the terms are NaN; -3 is for a wavelength that is none, or a spinner delay that is not
 * positive or is too close to the trigger delay. The laser is reset after the sweep, whether it succeeded or
 * failed, but not after a calculation that fails (-1 without enough memory).
 *
 * a, b and c are the spinner's fringes on channels 0, 1 and 2: in percent of channel 0's level when the delay
 * is given as 0, and unscaled otherwise. */
KV_API int acqAlignTerms(float lowNm, float highNm, float spinnerDelayNs, float* a, float* b, float* c);

/* s and p are the levels of channels 2 and 1, in counts times 5 for each 4096 samples of the sweep. */
KV_API int acqAlignTermsSP(float lowNm, float highNm, float spinnerDelayNs, float* s, float* p);

/* Judges motors 1 to 3 by term a in three wavelength windows; the spin switch must stand at 1. The score is
 * 100 when all three are 10, and `pass` is 1 when all lie between 6 and 12. A failed sweep gives 0 and NaN.
 *
 * `trace` is null, or a C++ host's std::ofstream. While that is open it gets a line with the three terms,
 * their spread and the score, after the positions of the motors unless `motorColumns` is 0. */
KV_API void ComputeSpinAlignmentScore(void* trace, uint8_t motorColumns, uint8_t* pass, float* score);

/* The procedures below move a group of motors until its score passes twice in a row: motors 1 to 3 (spin)
 * when `sp` or `mode` is 0, else motors 4 and 5 (S/P). They show their progress through wyxGUI, rewrite a
 * trace file beside the host program if they may, and put the spin and measurement switches back. The motors
 * stay where the search ended.
 *
 * A search that finds nothing, or is cancelled, returns 0 too: only `success` tells of an alignment. They
 * return -1 when the detectors' signals are out of range at the start, and the status of a sweep that failed,
 * which ends the search where it stands, or of a switch that could not be set or put back. A motor that they
 * move reads as unknown in getMotorPos unless it stands where the library says. */

/* Climbs from the present positions, by about 100 steps at most. A move that fails ends the climb with its
 * status. Traces to quick_spin.txt or quick_sp.txt. */
KV_API int QuickAlign(uint8_t sp, uint8_t* success, uint8_t* cancelled);
KV_API int QuickAlignSpin(uint8_t* success, uint8_t* cancelled);
KV_API int QuickAlignSP(uint8_t* success, uint8_t* cancelled);

/* Homes the motors, tries a raster of positions and refines each that is promising. The raster runs from 272
 * to 2720 steps (68 to 680 with a travel of 3000 or less), and a refinement goes less than one spacing
 * further: an optimum beyond that is out of reach, and a narrow one between the raster's points can be
 * missed. Mode 1 takes a single pass for an alignment when it is the first score of a refinement.
 *
 * Traces to motor_pos.txt or motor_pos_sp.txt. `elapsedMs` is not written when the user cancels during the
 * homing. */
KV_API int CoarseAlign(uint8_t mode, uint8_t* success, uint8_t* cancelled, uint32_t* elapsedMs);
KV_API int Align_Spin(uint8_t* success, uint8_t* cancelled, uint32_t* elapsedMs);
KV_API int Align_SP(uint8_t* success, uint8_t* cancelled, uint32_t* elapsedMs);

KV_END_C

#endif
