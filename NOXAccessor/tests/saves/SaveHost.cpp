// Runs one step of one save kind in a process of its own, so that a test
// can end it at any of its system calls, or run it as another user:
// "nox_save_host KIND old|save|open PATH" ("open": a read-only open and
// close of PATH). Exits with the first public result that was not 0 (0
// when all were).
#include <cstdio>
#include <string>

#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "Vordaldll/Vordal.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KIND old|save|open PATH\n", argv[0]);
        return 100;
    }
    const vordal::test::saves::SaveKind* kind = vordal::test::saves::FindSaveKind(argv[1]);
    const std::string step = argv[2];
    if (kind == nullptr || (step != "old" && step != "save" && step != "open")) {
        std::fprintf(stderr, "unknown kind or step\n");
        return 100;
    }
    const std::string narrow = argv[3];
    const std::wstring path(narrow.begin(), narrow.end());
    if (Initialize() != VORDA_RESULT_SUCCESS) {
        return 101;
    }
    const int result = step == "open" ? vordal::test::saves::OpenAndClose(path)
                                      : (step == "old" ? kind->old(path) : kind->save(path));
    Terminate();
    if (result != VORDA_RESULT_SUCCESS) {
        std::fprintf(stderr, "%s %s: %d\n", argv[1], argv[2], result);
    }
    return result;
}
