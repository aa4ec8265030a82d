#pragma once
// Measures the palette of a stored device-independent bitmap header: a
// 40-byte info header, or a 12-byte core header for any other size.
#include <cstdint>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

// Palette entries: the info header's colours-used count when set, else by
// bits per pixel (1 → 2, 4 → 16, 8 → 256, others none).
uint16_t DIBNumColors(LPSTR lpbi);
// Palette bytes: 4 per entry after an info header, 3 after a core header.
uint16_t PaletteSize(LPSTR lpbi);
