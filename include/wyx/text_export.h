/* Curves as tab-separated text, for people and spreadsheets. */
#ifndef WYX_TEXT_EXPORT_H
#define WYX_TEXT_EXPORT_H

#include <kv_api.h>
#include <wyx/curves.h>

KV_BEGIN_C

/* Writes a description of the measurement and then a row for each point of the graphs, whose indices belong
 * to the domain. The stretch runs from start over width in rangeUnit, a WYX_UNIT of the time domain; xUnit is
 * a WYX_UNIT of `domain`; resolutionMm is the width of the time filter. Sensing graphs have an x column of
 * their own. The file's folder is created where it is missing. Without graphs nothing is written.
 *
 * Statuses: 0; -1 for an unknown domain, graph or xUnit, or decimate above 1; -2 for a slot without a
 * measurement or a file that can't be written. All of these leave an earlier file as it was. When only some
 * curves can't be calculated the status is -2 too, but the file is written: it names them and holds zeros. */
KV_API int saveZyrTextFile_sgl(uint8_t slot, const char* path, const uint16_t* graphs, uint16_t graphCount,
                               uint8_t domain, uint8_t decimate, uint8_t xUnit, float resolutionMm,
                               float start, float width, uint8_t rangeUnit);

KV_END_C

#endif
