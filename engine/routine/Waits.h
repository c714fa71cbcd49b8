// What a routine can wait on. Each is a small value holding only its duration or condition, so one
// object can be shared by any number of waiting routines (see Yielders for the shared cache).
#pragma once

#include "engine/routine/Predicate.h"

namespace engine {

// Game-time seconds: stretched by the time scale, frozen while it is 0.
struct WaitForSeconds {
    float seconds = 0.0f;
};
// Wall-time seconds since the wait began, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};
// Resumes in the next frame's routine pass.
struct WaitForNextFrame {};
// Resumes after this frame has been drawn.
struct WaitForEndOfFrame {};
// Resumes once the condition holds; a condition that already holds does not wait at all.
struct WaitUntil {
    Predicate predicate;
};
// Resumes once the condition stops holding; one that does not hold does not wait at all.
struct WaitWhile {
    Predicate predicate;
};

}  // namespace engine
