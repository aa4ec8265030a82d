// libFuzzer target over the INI readers: each input is one INI file.
#include "PlatformAbstractionLayer/fuzz/IniFileExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {
void Setup() {}
}  // namespace

VORDAL_FUZZ_ENTRY(Setup, vordal::fuzz::ExerciseIniFile)
