#pragma once
// The image definition of a copied frame-properties text, rewritten for a
// frame whose image changed.
#include <cstdint>
#include <string>

#include "Accessor/AccessorInterface.h"

// Sets width, height, depth and bit count of the root's image definitions
// and the bit count of its channel image definitions; -1 keeps a value.
// 0, 8 when the text does not parse or cannot be written back, 27 when the
// XML library cannot start.
AC_Result EditFrameProperties(const std::string& xml, int32_t width, int32_t height, int32_t depth, int32_t bitCount,
                              std::string& text);
