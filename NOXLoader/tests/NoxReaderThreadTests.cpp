// One Nox set read from several threads at once, each through a handle of
// its own (one handle is used by one thread at a time): the registries and
// their lock order (file before block before section) are shared, so closing
// a handle beside another thread's block and section reads must neither
// deadlock nor race.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DataConverter/DataConverter.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/tests/NoxReaderTestSupport.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace vordal::test;

namespace {

constexpr int kThreads = 3;
constexpr int kRounds = 10;

// Everything one pass reads of the set, as text: each block's place, type and
// body, each section's type and body, and the kept metainfo blocks' sections.
std::string ReadEverything(const fs::path& main)
{
    NOXL_Result result = NOXL_RESULT_SUCCESS;
    const NoxFile file = OpenNox(main, result);
    if (result != NOXL_RESULT_SUCCESS) return "open failed: " + std::to_string(result);
    std::string seen;
    for (int step = 0;; ++step) {
        tagNOXL_BLOCK* raw = nullptr;
        result = NOXL_GetNextBlock(file.get(), &raw, NOXL_PRIMARY_CURSOR);
        if (result != NOXL_RESULT_SUCCESS) break;
        const NoxBlockHandle block(raw);
        NOXL_BLOCK_INFO info{};
        NOXL_GetBlockInfo(block.get(), &info);
        seen += "block " + std::to_string(info.unit) + ":" + std::to_string(info.offset) + " type " +
                std::to_string(info.blockType) + " " + ReadBlockBody(block.get(), result) + "\n";
        for (;;) {
            tagNOXL_SECTION* rawSection = nullptr;
            if (NOXL_GetNextSection(block.get(), &rawSection, NOXL_SECONDARY_CURSOR) != NOXL_RESULT_SUCCESS) break;
            const NoxSectionHandle section(rawSection);
            NOXL_SectionType type = NOXL_SECTION_INVALID;
            NOXL_GetSectionType(section.get(), &type);
            seen += " section " + std::to_string(type) + " " + ReadSectionBody(section.get(), result) + "\n";
        }
    }
    seen += "walk ended " + std::to_string(result) + "\n";
    int units = 0;
    NOXL_GetNumOfFileUnits(file.get(), &units);
    for (int unit = 0; unit < units; ++unit) {
        tagNOXL_BLOCK* meta = nullptr;
        if (NOXL_GetImageSetMetaInfoBlock(file.get(), unit, &meta) == NOXL_RESULT_SUCCESS) {
            seen += "metainfo " + std::to_string(unit) + ": " +
                    std::to_string(SectionWalk(meta, NOXL_PRIMARY_CURSOR, result).size()) + " sections\n";
            NOXL_ReleaseBlock(meta);
        }
    }
    return seen;
}

class NoxReaderThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitResources();
        ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
        NoxUnitSpec unit;
        unit.blocks = ImageSetBlocks(SmallImageSet(3));
        WriteSet(Main(), {unit, unit});
    }
    void TearDown() override { CVT_Terminate(); }
    fs::path Main() const { return dir_ / "set.nox"; }
    TempDir dir_;
};

TEST_F(NoxReaderThreads, HandlesOfOneSetReadBlocksAndSectionsAtOnce)
{
    const std::string expected = ReadEverything(Main());
    ASSERT_NE(expected.find("section"), std::string::npos) << expected;
    std::vector<std::vector<std::string>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                seen[t].push_back(ReadEverything(Main()));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (const std::string& pass : seen[t]) {
            EXPECT_EQ(pass, expected) << "thread " << t;
        }
    }
}

}  // namespace
