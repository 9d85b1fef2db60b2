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

enum { WYX_MOTOR_POSITION_UNKNOWN = 65535 };

/* Where moveMotorToPos left motor 1 to 5, in steps from limit A. It is unknown for any other motor, before
 * the first such move, after a failed one and after one that limit B stopped. No other call that moves a
 * motor updates it, but the quick alignment makes a motor that it moves unknown. */
KV_API uint16_t getMotorPos(uint8_t motor);

/* Moves motor 1 to 5 to a position, by way of limit A when its present one is unknown. Limit A ends the move
 * early, and so does limit B on the way out, after which the position is unknown. The limits are what the
 * last move reported, and 0 after a failure; `status` always becomes 0.
 *
 * Returns 0; -2 for a motor above 5, or when limit A was not found within the configured travel; else the
 * status of a failed MoveMotor, which on the way to the target also shows an alert. */
KV_API int moveMotorToPos(uint8_t motor, uint16_t target, uint8_t speed, uint8_t* limitA, uint8_t* limitB,
                          uint8_t* status);

/* Runs a motor to limit B and half its travel back. The travel is the configured one if `findTotal` is 0;
 * else it is counted step by step from limit A, at 50 ms a step.
 *
 * Returns 0, or the status of a failed MoveMotor. Counting gives -1 for a motor above 8, and -2 when limit B
 * has not come after twice the configured travel. */
KV_API int alignToCenter(uint8_t findTotal, uint8_t motor);

/* The modes of initAlignment. Any other moves nothing. */
enum {
    WYX_PLACE_AT_CENTER = 1,
    WYX_PLACE_QUARTER_FROM_A = 2,
    WYX_PLACE_QUARTER_FROM_B = 3,
    WYX_PLACE_AT_A = 4,
    WYX_PLACE_AT_B = 5
};

/* Places `count` motors, from `firstMotor` on. Returns 0, or the status of the first failed MoveMotor. */
KV_API int initAlignment(uint8_t mode, uint8_t count, uint8_t firstMotor);

KV_END_C

#endif
