/* The simulated instrument for a C program: what a person at the bench would do by hand. Positions are in
 * metres from the front panel, and every change holds from the next sweep on. */
#ifndef SIMULATOR_H
#define SIMULATOR_H

#include <kv_api.h>

KV_BEGIN_C

/* Each of these three replaces whatever was connected. A plain fibre scatters -100 dB/mm. */
KV_API void Sim_ConnectFibre(double lengthM);
KV_API void Sim_ConnectReferenceReflector(void);
KV_API void Sim_Disconnect(void);

/* The return loss is negative, -45 for a fair connector; the loss is positive and counts one way. */
KV_API void Sim_AddReflection(double positionM, double returnLossDb);
KV_API void Sim_AddLoss(double positionM, double lossDb);

KV_API void Sim_Strain(double fromM, double toM, double microstrain);
KV_API void Sim_Heat(double fromM, double toM, double warmingC);

/* Lets so many USB transfers pass and makes the next one fail. */
KV_API void Sim_FailTransfer(uint32_t skipped);

KV_END_C

#endif
