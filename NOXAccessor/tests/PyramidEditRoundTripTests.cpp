// Read-write sessions of a stored pyramid set: what a session rewrites
// changes, and every other pixel of every plane, level and channel, and
// the macro image, stays as stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/tests/PyramidEditSupport.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
using namespace vordal::test::edits;
namespace fs = std::filesystem;

namespace {

struct EditCase {
    const char* label;
    std::vector<Rewrite> rewrites;
};

const EditCase kEdits[] = {
    {"one whole frame", {{0, L"CH1", 0, {0, 0, 1024, 1024}}}},
    {"one tile", {{0, L"CH2", 1, {256, 512, 256, 256}}}},
    {"a tile of the second level", {{1, L"CH2", 0, {256, 256, 256, 256}}}},
    {"tiles of two planes of one level", {{0, L"CH1", 1, {768, 0, 256, 256}}, {0, L"CH2", 0, {0, 768, 256, 256}}}},
};

class PyramidEdits : public testing::Test {
protected:
    TempDir m_dir;
};

}  // namespace

TEST_F(PyramidEdits, ARewriteKeepsEveryOtherPixelAndTheMacroImage)
{
    int index = 0;
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.label);
        const fs::path folder = m_dir / std::to_string(index++);
        fs::create_directories(folder);
        const fs::path path = folder / "s.nox";
        WriteStoredSet(path);
        {
            EditSession session(path);
            ASSERT_EQ(session.opened(), AC_RESULT_SUCCESS);
            for (const Rewrite& rewrite : c.rewrites) {
                ASSERT_EQ(session.Write(rewrite), AC_RESULT_SUCCESS);
            }
            ASSERT_EQ(session.Close(), AC_RESULT_SUCCESS);
        }
        EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"s.nox", "s.nox.hdf5"}));
        ExpectStoredSet(path, c.rewrites, kMacro);
    }
}
