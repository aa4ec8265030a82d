// Runs the leak check of a sanitized test program when it exits, before the
// static destructors of the libraries it loaded.
//
// Xalan-C installs its XPath extension functions once per process and frees
// them only in XalanTransformer::terminate(), which a test program never
// calls; until then its static function map holds them. In a plain (not
// position-independent) executable the runtime's own check comes after that
// map's destructor and would report the functions as leaks. A handler
// registered here, after every library has started, runs before the
// libraries' destructors: anything they still hold is reachable, a real leak
// is still found, and the runtime's check at exit is not repeated.

#include <cstdlib>

#include <sanitizer/lsan_interface.h>

namespace {

struct LeakCheckBeforeLibraryDestructors {
    LeakCheckBeforeLibraryDestructors() { std::atexit([] { __lsan_do_leak_check(); }); }
};

const LeakCheckBeforeLibraryDestructors g_leakCheck;

} // namespace
