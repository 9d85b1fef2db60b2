/* The stepper motors that align the optics. */
#ifndef WYX_MOTORS_H
#define WYX_MOTORS_H

#include <kv_api.h>

KV_BEGIN_C

/* Moves motor 1 to 7 by at most 65535 steps at speed setting 0 to 3, and waits until it stands. Direction 0
 * leads toward limit B, any other toward position 0 and limit A. On success the limits are 1 where that
 * switch is pressed, else 0. `status` always becomes 0.
 *
 * Returns 0; -3 for an argument out of range, and nothing moves; -2 when the motor still moves after 50 s;
 * -1 when the instrument is not connected or does not answer. */
KV_API int MoveMotor(uint8_t motor, uint8_t direction, uint32_t steps, uint8_t speed, uint8_t* limitA,
                     uint8_t* limitB, uint8_t* status);

KV_END_C

#endif
