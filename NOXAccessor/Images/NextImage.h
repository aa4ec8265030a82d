#pragma once
// The advance step of the next-image walk.
#include <cstdint>

// Moves (lambda, z, t), indexes from 0, to the next frame in acquisition
// order (lambda fastest, then Z, then time; only the axes the area's keys
// have take part): 1 when it moved, 0 when there is no next frame. The axis
// counts are the numbers of the last frame key of the last unit. An area
// without stored frames has no next frame.
int GetNextFrame(void* area, int32_t* lambda, int32_t* z, int32_t* t);
