/* Finding the reflections and the losses along a measurement. */
#ifndef WYX_EVENTS_H
#define WYX_EVENTS_H

#include <kv_api.h>

KV_BEGIN_C

enum { WYX_EVENT_REFLECTION = 0, WYX_EVENT_LOSS = 1 };

/* Stores what later searches go by, and returns 0:
 *   reflectionThresholdDb  the summed power that a reflection must exceed; -80 at first. Keep it above the
 *                          fibre's own: scatter of -100 dB/mm sums to -80 dB over 0.1 m.
 *   lossThresholdDb        the size that a loss must fall below; -1
 *   integrationLengthM     over which power is summed; 0.1. Twice this around a reflection is not searched.
 *   eventWindowM           within which a peak is located, and across which a size is measured; 0.3
 *   searchStartM, EndM     both 0, as at first, mean the default view */
KV_API int setEventParams(float reflectionThresholdDb, float lossThresholdDb, float integrationLengthM,
                          float eventWindowM, float searchStartM, float searchEndM);

/* The reflections from the strongest down and then the losses from the largest down, each once and at most
 * maxEvents together, which is the room in each array. A level is the summed power at the event. A size is
 * the one-way change of the summed power across it, negative for a loss.
 *
 * A reflection that lies between two samples spreads side lobes along the trace, much weaker where the scan
 * used the frequency window, and so does its image at the negative delay. Their fields are fitted to the
 * trace where they outshine the glass and taken out of it, which leaves the glass's power as it is, without
 * the speckle that their beat with it adds. So they are no events, a sharp peak among them is a reflection
 * however little of its sum they leave above the threshold, and a loss among them is found with its size.
 * That holds for the lobes of a reflection just beside the searched stretch too. Where the fit can't tell the
 * lobes' fields, or leaves a loss's size unknown by more than a quarter of a dB either way, the loss stays
 * hidden. A noisy laser spreads a reflection's light over the glass around it, which would fall like a loss;
 * where that light, on both sides of the reflection, holds more than three times the power of the glass
 * further out, no fall is a loss. A loss darkens the glass on one side only, so it never passes for that
 * light. Where the lobes can't reach a thousandth of the power and no such light is spread, the search is
 * the plain one.
 *
 * Statuses: 0; -2 for a slot without a measurement; -3 for a slot that the host doesn't have. */
KV_API int findEvents(uint8_t slot, uint32_t maxEvents, uint32_t* eventCount, uint8_t* type, float* positionM,
                      float* levelDb, float* sizeDb);

KV_END_C

#endif
