/* What the chapters of the demo share. */
#ifndef DEMO_H
#define DEMO_H

#include <wyx/sdk.h>

/* Ends the program with the library's error text unless the status is 0. */
void check(int status);

/* Scans whatever is connected, over the calibrated range. */
void scan(uint8_t slot);

/* Judges a link with a bad connector against a good one. */
void productionTest(void);

/* Measures a strained stretch of fibre. */
void measureStrain(void);

#endif
