/* The fibre as a sensor: a scan at rest and a scan under load give the strain along it. */
#include "demo.h"

#include "simulator/simulator.h"

#include <stdio.h>

static const uint8_t slot = 0, referenceSlot = 4;

/* The stretch that is pulled, and the part of the fibre that is looked at. */
static const float fromM = 3, toM = 3.5F, microstrain = 250;
static const float startM = 2.5F, widthM = 1.5F;

/* The stretch reaches from the first to the last sensor that reads more than half the most. */
static void printStretch(const float* x, const float* y, uint32_t points)
{
    float most = 0, sum = 0;
    uint32_t first = 0, last = points - 1;
    for (uint32_t i = 0; i < points; ++i)
        if (y[i] > most)
            most = y[i];
    while (first < last && y[first] < most / 2)
        ++first;
    while (last > first && y[last] < most / 2)
        --last;
    for (uint32_t i = first; i <= last; ++i)
        sum += y[i];

    printf("\n  %-26s %9s %9s\n", "strained stretch", "measured", "true");
    printf("  %-26s %9.3f %9.3f\n", "from (m)", x[first], fromM);
    printf("  %-26s %9.3f %9.3f\n", "to (m)", x[last], toM);
    printf("  %-26s %9.1f %9.1f\n", "strain (microstrain)", sum / (float)(last - first + 1), microstrain);
}

void measureStrain(void)
{
    const uint16_t graph = WYX_GRAPH_STRAIN;
    const float gageLengthCm = 2, sensorSpacingCm = 0.5F;
    float *x, *y;
    uint32_t points, subCurves;

    check(ZYRSDK_SetSensingFlag(1));
    check(ZYRSDK_SetGainIndex(4));
    Sim_ConnectFibre(5);
    scan(referenceSlot);
    Sim_Strain(fromM, toM, microstrain);
    scan(slot);
    check(ZYRSDK_SetSensingFlag(0));

    check(ZYRSDK_SetSensingParameters(gageLengthCm, sensorSpacingCm, widthM));
    check(ZYRSDK_CalcGraphData(slot, WYX_DOMAIN_TIME, graph, startM, widthM, WYX_UNIT_M, 0, 0, WYX_UNIT_M, &x,
                               &y, &points, &subCurves));
    check(points == 0 ? KV_FAILED : KV_OK);
    printStretch(x, y, points);

    check(ZYRSDK_SaveTextFile(slot, "strain.txt", &graph, 1, WYX_DOMAIN_TIME, 0, WYX_UNIT_M, 0, startM,
                              widthM, WYX_UNIT_M));
    puts("\nExported the strain as strain.txt.");
}
