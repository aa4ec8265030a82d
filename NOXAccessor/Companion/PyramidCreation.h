#pragma once
// The pyramid of a group, made in its companion when the group's first
// image body arrives.
#include "Accessor/AccessorInterface.h"

// Creates the companion (under a temporary name while the file is written)
// with every level, channel and time point of the image's group, and stores
// a pending macro image. Results of vordal::nox::PyramidResult: done; a
// refused channel (missing, the call goes on); refused (a JPEG group whose
// channel is neither 1 nor 3 bytes deep, or a dataset that cannot be made);
// not created; write failed (the pending macro image).
int createHDF5Pyramids(AC_HIMAGE image);
