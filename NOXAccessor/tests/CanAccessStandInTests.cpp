/*
 * Checks the access answer of the Nox entry points against files written to a temporary directory,
 * and the fixed refusals of open and file id. A .nox file gets 1 only with the full header, a
 * .pnox file as soon as it exists, and other names get 0 even with a good header.
 */
#include <gtest/gtest.h>

#include <optional>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/TempDir.h"

namespace {

using vordal::test::TempDir;
using vordal::test::WriteFile;

// The first 80 bytes of a Nox unit: magic, then the block attribute count at 56.
std::string NoxHeader(uint8_t blockAttributes)
{
    std::string header = "HALVORNRAWFORMAT";
    // Zero padding brings the 16 magic characters to 80 bytes, so the case cut to 79 bytes is one
    // byte short.
    header.resize(80, '\0');
    header[56] = static_cast<char>(blockAttributes);
    return header;
}

struct CanAccessCase {
    const char* name;
    std::optional<std::string> content;  // none: no file
    int expected;
};

TEST(NoxCanAccessStandIn, ChecksTheFileByItsKind)
{
    TempDir dir;
    const std::vector<CanAccessCase> cases = {
        {"good.nox", NoxHeader(1), 1},
        {"count.nox", NoxHeader(2), 0},
        {"short.nox", NoxHeader(1).substr(0, 79), 0},
        {"magic.nox", "HALVORNRAWFORMAX" + NoxHeader(1).substr(16), 0},
        {"missing.nox", std::nullopt, 0},
        {"packed.pnox", std::string("anything"), 1},
        {"missing.pnox", std::nullopt, 0},
        {"other.tif", NoxHeader(1), 0},
        {"noextension", NoxHeader(1), 0},
    };
    for (const CanAccessCase& c : cases) {
        const auto path = dir / c.name;
        if (c.content) {
            WriteFile(path, *c.content);
        }
        EXPECT_EQ(_AC_CanAccess(Utf8ToUtf16(path.string()).c_str()), c.expected) << c.name;
    }
    // A null path is answered with 0, like a missing file.
    EXPECT_EQ(_AC_CanAccess(nullptr), 0);
}

TEST(NoxStandIns, AnswerUnsupported)
{
    AC_HFILE file = nullptr;
    EXPECT_EQ(_AC_Open(L"x.nox", AC_OM_READ, &file), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_GetFileId(L"x.nox", nullptr), AC_RESULT_UNSUPPORTED_OPERATION);
}

}  // namespace
