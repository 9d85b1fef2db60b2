/* A day's work with the instrument: calibrate, measure a link, keep the result, sense strain, judge other
 * links. scripts/demo runs it.
 *
 * The ZYRSDK_ calls are those of any program. The Sim_ calls stand for the hands that plug fibres in. */
#include "demo.h"

#include "simulator/simulator.h"

#include <stdio.h>
#include <stdlib.h>

static const float centreNm = 1550, spanNm = 10.5F;

/* The link: a connector, a splice and a second connector in 12 m of fibre. */
static const float linkM = 12;
static const float firstM = 2, firstDb = -45;
static const float spliceM = 6, spliceDb = 0.5F;
static const float secondM = 10, secondDb = -55;

void check(int status)
{
    char text[ZYRSDK_TEXT_BYTES];
    if (status == 0)
        return;
    ZYRSDK_GetLastErrorMessage(text);
    fprintf(stderr, "Status %d: %s\n", status, text);
    exit(EXIT_FAILURE);
}

void scan(uint8_t slot)
{
    float coercedNm, startNm, endNm;
    uint8_t wavelengthCalFailed, overflow;
    check(ZYRSDK_CoerceWavelength(centreNm, 0, spanNm, &coercedNm, &startNm, &endNm));
    check(ZYRSDK_Acquire(slot, startNm, endNm, &wavelengthCalFailed, &overflow));
    if (wavelengthCalFailed || overflow) {
        fputs(overflow ? "The gain is too high.\n" : "The wavelengths are not calibrated.\n", stderr);
        exit(EXIT_FAILURE);
    }
}

static void start(void)
{
    uint8_t hardwareConfigured, calibrationLoaded, slotCount;
    /* A name of our own, so that a real instrument's calibration is safe wherever this runs. */
    check(ZYRSDK_SetCalibrationFilename("demo", 0));

    /* A new instrument has no calibration to load, which Init reports as a failure. */
    const int status = ZYRSDK_Init(0, &hardwareConfigured, &calibrationLoaded, &slotCount);
    if (!hardwareConfigured) {
        check(status);
        fputs("No instrument was found.\n", stderr);
        exit(EXIT_FAILURE);
    }
    printf("The instrument is ready, with %d slots.\n", slotCount);
}

static void calibrate(void)
{
    uint8_t alignmentOk;
    check(ZYRSDK_SetCalibrationRange(centreNm - spanNm / 2, centreNm + spanNm / 2));
    check(ZYRSDK_CalibrateInit());
    Sim_ConnectReferenceReflector();
    check(ZYRSDK_CalibrateReflector());
    Sim_Disconnect();
    check(ZYRSDK_CalibrateInternal(&alignmentOk));
    printf("Calibrated around %.0f nm; the alignment is %s.\n", centreNm, alignmentOk ? "good" : "poor");
}

static float returnLossDb(uint8_t slot, float positionM, float widthM)
{
    float lossDb;
    check(ZYRSDK_CalcReturnLoss(slot, positionM, widthM, WYX_UNIT_M, &lossDb));
    return lossDb;
}

/* The place of the highest point in a stretch of the trace. */
static float findPeakM(uint8_t slot, float startM, float widthM)
{
    float *x, *y;
    uint32_t points, subCurves, peak = 0;
    check(ZYRSDK_CalcGraphData(slot, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE, startM, widthM, WYX_UNIT_M, 0, 0,
                               WYX_UNIT_M, &x, &y, &points, &subCurves));
    for (uint32_t i = 1; i < points; ++i)
        if (y[i] > y[peak])
            peak = i;
    return x[peak];
}

/* A splice hardly reflects, but the scatter behind it is weaker, by its loss there and back. */
static float lossAtDb(uint8_t slot, float positionM, float reachM)
{
    return (returnLossDb(slot, positionM - reachM / 2, reachM) -
            returnLossDb(slot, positionM + reachM / 2, reachM)) /
           2;
}

/* The place of the largest such step, to a centimetre. */
static float findStepM(uint8_t slot, float fromM, float toM)
{
    float bestM = fromM, bestDb = 0;
    for (int cm = 0; cm <= (toM - fromM) * 100; ++cm) {
        const float atM = fromM + cm / 100.0F, lossDb = lossAtDb(slot, atM, 1);
        if (lossDb > bestDb) {
            bestDb = lossDb;
            bestM = atM;
        }
    }
    return bestM;
}

static void printRow(const char* name, float measuredM, float trueM, float measuredDb, float trueDb)
{
    printf("  %-26s %9.4f %9.4f %11.2f %7.2f\n", name, measuredM, trueM, measuredDb, trueDb);
}

static void measureLink(uint8_t slot)
{
    Sim_ConnectFibre(linkM);
    Sim_AddReflection(firstM, firstDb);
    Sim_AddLoss(spliceM, spliceDb);
    Sim_AddReflection(secondM, secondDb);
    check(ZYRSDK_SetGainIndex(3));
    scan(slot);

    const float atFirstM = findPeakM(slot, 0, linkM / 2);
    const float atSecondM = findPeakM(slot, linkM / 2, linkM / 2);
    const float atSpliceM = findStepM(slot, atFirstM + 2, atSecondM - 2);
    const float lossDb = lossAtDb(slot, atSpliceM, 3);

    printf("\n  %-26s %9s %9s %11s %7s\n", "", "place (m)", "true", "level (dB)", "true");
    printRow("connector, return loss", atFirstM, firstM, returnLossDb(slot, atFirstM, 0.05F), firstDb);
    printRow("splice, insertion loss", atSpliceM, spliceM, lossDb, spliceDb);
    /* The light from the second connector has passed the splice twice. */
    printRow("connector, return loss", atSecondM, secondM, returnLossDb(slot, atSecondM, 0.05F) + 2 * lossDb,
             secondDb);
}

static void saveAndExport(uint8_t slot, uint8_t spareSlot)
{
    const uint16_t graph = WYX_GRAPH_AMPLITUDE;
    check(ZYRSDK_SaveBinaryFile(slot, "link.zyr"));
    check(ZYRSDK_LoadBinaryFile(spareSlot, "link.zyr"));
    printf("\nSaved as link.zyr. Loaded again, the first connector reads %.2f dB.\n",
           returnLossDb(spareSlot, firstM, 0.05F));

    check(ZYRSDK_SaveTextFile(spareSlot, "link.txt", &graph, 1, WYX_DOMAIN_TIME, 1, WYX_UNIT_M, 10, -1,
                              linkM + 2, WYX_UNIT_M));
    puts("Exported the trace as link.txt.");
}

int main(void)
{
    start();
    calibrate();
    measureLink(0);
    saveAndExport(0, 1);
    measureStrain();
    productionTest();
    check(ZYRSDK_Shutdown());
    return EXIT_SUCCESS;
}
