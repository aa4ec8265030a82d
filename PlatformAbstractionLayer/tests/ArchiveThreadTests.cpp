// Archive calls from several threads at once: each thread packs, appends to,
// lists and unpacks archives of its own, while the process-wide archive lock
// and locale switch are shared.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadRounds.h"

namespace fs = std::filesystem;
using vordal::test::ReadFile;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

constexpr int kThreads = 4;
// Each thread keeps going until all have done this many rounds, so their
// rounds overlap however they are scheduled.
constexpr int kRounds = 2;

std::wstring Wide(const fs::path& p) { return Utf8ToUtf16(p.string()); }

// One round of one thread; an empty text when everything came back as packed.
std::string PackListAndUnpack(const fs::path& folder, int round)
{
    const std::string tag = folder.filename().string() + "-" + std::to_string(round);
    const fs::path first = folder / "first.nox";
    const fs::path second = folder / "second_00001";
    const fs::path third = folder / "third.tav2info";
    WriteFile(first, "first " + tag);
    WriteFile(second, std::string(20000, 's') + tag);
    WriteFile(third, "third " + tag);
    const fs::path archive = folder / "set.pnox";
    const std::wstring packed[] = {Wide(first), Wide(second)};
    const wchar_t* const packList[] = {packed[0].c_str(), packed[1].c_str()};
    if (PAL_Pack(packList, 2, Wide(archive).c_str()) != PAL_RESULT_SUCCESS) return "pack";
    const std::wstring appended = Wide(third);
    const wchar_t* const appendList[] = {appended.c_str()};
    if (PAL_PackAppend(appendList, 1, Wide(archive).c_str()) != PAL_RESULT_SUCCESS) return "append";

    int count = 0;
    if (PAL_ListPackedContents(Wide(archive).c_str(), nullptr, &count) != PAL_RESULT_SUCCESS || count != 3) {
        return "count";
    }
    auto* names = new wchar_t*[count];
    if (PAL_ListPackedContents(Wide(archive).c_str(), names, &count) != PAL_RESULT_SUCCESS) {
        delete[] names;
        return "list";
    }
    const std::wstring listed = std::wstring(names[0]) + L"|" + names[1] + L"|" + names[2];
    DeletePackedContentsListBuffer(names, count);
    if (listed != L"first.nox|second_00001|third.tav2info") return "names";

    const fs::path target = folder / ("out" + std::to_string(round));
    if (PAL_Unpack(Wide(archive).c_str(), Wide(target).c_str()) != PAL_RESULT_SUCCESS) return "unpack";
    for (const fs::path& file : {first, second, third}) {
        if (ReadFile(target / file.filename()) != ReadFile(file)) return "content of " + file.filename().string();
    }
    PAL_DeleteFolder(Wide(target).c_str());
    return fs::exists(target) ? "delete" : "";
}

TEST(ArchiveThreads, PackAppendListAndUnpackAtOnce)
{
    const TempDir dir;
    std::vector<std::string> failures(kThreads);
    std::vector<vordal::test::Round> workers;
    for (int t = 0; t < kThreads; ++t) {
        const fs::path folder = dir / ("thread" + std::to_string(t));
        fs::create_directory(folder);
        // A thread stops packing at its first failure and keeps what failed.
        workers.emplace_back([&failures, folder, t](int round) {
            if (failures[t].empty()) failures[t] = PackListAndUnpack(folder, round);
            return failures[t].empty();
        });
    }
    vordal::test::RunRoundsTogether(workers, kRounds);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], "") << "thread " << t;
    }
}

}  // namespace
