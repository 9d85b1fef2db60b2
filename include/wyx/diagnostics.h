/* Running the instrument without the measurement set-up: raw channels, their spectra, and bare registers.
 *
 * A host connects (initCypress), calls configureSysDiag and then, to work with the instrument's own laser and
 * delays, LoadCfg_SysDiag. An acquisition leaves channels 0 to 5 in the library, one after another, and they
 * are found there by their length: the calls that follow must be given the count of that acquisition.
 *
 * A status is 0, or -1 when the instrument is not connected or does not answer; other statuses are named
 * where they occur. The caller owns every buffer. */
#ifndef WYX_DIAGNOSTICS_H
#define WYX_DIAGNOSTICS_H

#include <kv_api.h>

KV_BEGIN_C

/* Takes the configuration of a typical instrument and replaces the raw-data storage, with all measurements in
 * it, by one for six channels. Returns -1 also without enough memory. */
KV_API int configureSysDiag(void);

/* Loads the instrument's configuration, and selects its laser and its decimation. The storage stays. */
KV_API int LoadCfg_SysDiag(void);

/* Has the next acquisition decimated if the configured factor is other than 1. */
KV_API int setupDeci_SysDiag(void);

/* Sweeps the laser and acquires all channels, without a wavelength calibration. `count` becomes the samples
 * of each: the power of two that is nearest to the range. `overRange` becomes 0x80 when a channel was over
 * range, else 0; entry k of the 6 `channelsOverRange` becomes 1 << k when channel k was, else 0. Only the
 * Solvane driver reads `laserOption`.
 *
 * Returns -3, with the count 0 and nothing sent, for a range without a sample or with more than the storage
 * holds; -2 when the laser fails or the acquisition times out. The laser is then left as it is. Once a call
 * has begun to acquire, the channels of the one before are gone; after a failure, its own are there only
 * when they had all arrived. */
KV_API int acquireSysDiagData(float startNm, float endNm, uint32_t* count, uint8_t* overRange,
                              uint8_t* channelsOverRange, uint32_t laserOption);

/* The same for `*count` samples of each channel, while the host drives the laser or the trigger runs free.
 * They begin after the configured extension, which is acquired at both ends and dropped. Returns -3 when the
 * storage is too small, and -2 for a time-out. */
KV_API int acquireData_NoLaserCtrl(const uint32_t* count, uint8_t* overRange, uint8_t* channelsOverRange);

/* Copies a channel, in counts. `samples` takes `*count` values, also with `halve` set, which averages them
 * down to `*count` / 2 and makes that the count. Returns 0, or -3 with nothing written: a channel above 5, a
 * count beyond the storage, or fewer than 4 samples to halve; -2 with nothing written when the storage holds
 * no acquisition of all channels, as when the last one failed. */
KV_API int retrieveRawData(uint8_t channel, float* samples, uint32_t* count, uint8_t halve);

/* Transforms two channels, through a Hanning window if `window` is set. The first `count` / 2 samples of each
 * become its amplitude spectrum, which is not scaled, and the rest mean nothing. `amplitudes` takes a copy of
 * A's. `ratio` becomes the power of A over that of B in `bandBins` bins from `firstBin`: 0 for a band that
 * leaves the spectrum, NaN for an empty one and after a failure.
 *
 * Returns 0; -3 with both channels unchanged for a channel above 5 or a count that is 0 or beyond the
 * storage; -2 with them unchanged without an acquisition, as for retrieveRawData; -1 without enough memory.
 */
KV_API int16_t processTimeDomain(uint32_t channelA, uint32_t channelB, uint32_t count, uint8_t window,
                                 uint32_t firstBin, uint32_t bandBins, float* amplitudes, float* ratio);

/* `count` consecutive FPGA registers of a byte each; only the low 16 bits of an address count. Two or four
 * registers travel in one command, as a wide value should. Any other number go one by one, so a failure may
 * leave some of them done. */
KV_API int WriteRegister(uint32_t address, uint16_t count, const uint8_t* values);
KV_API int ReadRegister(uint32_t address, uint16_t count, uint8_t* values);

KV_END_C

#endif
