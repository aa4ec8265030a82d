// The seed corpora of the INI and archive fuzz targets, replayed.
#include "PlatformAbstractionLayer/fuzz/ArchiveExercise.h"
#include "PlatformAbstractionLayer/fuzz/IniFileExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

VORDAL_REPLAY_FUZZ_CORPUS(IniFileFuzzCorpus, VORDAL_FUZZ_CORPUS_IniFileFuzzer, vordal::fuzz::ExerciseIniFile);
VORDAL_REPLAY_FUZZ_CORPUS(ArchiveFuzzCorpus, VORDAL_FUZZ_CORPUS_ArchiveFuzzer, vordal::fuzz::ExerciseArchive);

}  // namespace
