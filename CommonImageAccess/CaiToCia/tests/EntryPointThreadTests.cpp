// Entry points from several threads: each document's calls are serialised
// by its lock, different documents run side by side, and every thread reads
// the bytes one thread alone reads.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "EntryPointSupport.h"
#include "ZygSlides.h"

using namespace ciatest;

namespace {

// Reads a slide of 24 tiles through the entry points and compares what threads get with what one
// thread gets alone. ReadAll walks from group to area to image to body and returns a map, so two
// full reads compare in one step. In one test every thread opens and closes its own documents; in
// the other both threads share one handle, which may be closed only after they have joined.
constexpr uint32_t kBlock = 300;
constexpr int kRounds = 4;

// A Kuv stack of 4 x 3 tiles in each of its two planes.
struct KuvSlide : Slide {
    // The tile file is written after the base constructor has run and before a test opens the
    // slide.
    KuvSlide() : Slide(ShownStackContainer({ZStack(1, true, 1000, 600)}))
    {
        std::vector<std::array<int32_t, 4>> tiles;
        for (int32_t z = 0; z < 2; ++z) {
            for (int32_t row = 0; row < 3; ++row) {
                for (int32_t col = 0; col < 4; ++col) {
                    // 2 planes x 3 rows x 4 columns give the 24 entries both tests count.
                    tiles.push_back({col, row, z, 0});
                }
            }
        }
        vordal::test::WriteFile(StackFolder(1) / "frame_t_0.kuv", KuvFileOf(tiles, kBlock));
    }
};

// Every body of the document by (area, plane), read through the entry
// points.
using Bodies = std::map<std::pair<uint64_t, int>, std::string>;

Bodies ReadAll(AC_HFILE doc)
{
    Bodies bodies;
    AC_HGROUP group = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(_AC_GetGroup(doc, 0, &group), AC_RESULT_SUCCESS);
    int32_t areas = 0;
    EXPECT_EQ(_AC_GetNumOfArea(group, 0, &areas), AC_RESULT_SUCCESS);
    for (uint64_t a = 0; a < static_cast<uint64_t>(areas); ++a) {
        AC_HAREA area = nullptr;
        EXPECT_EQ(_AC_GetArea(group, 0, a, &area), AC_RESULT_SUCCESS);
        for (int plane = 0; plane < 2; ++plane) {
            std::vector<AC_AXIS_INFO> z = {AxisAt(AC_AT_Z, plane)};
            AC_HIMAGE image = nullptr;
            EXPECT_EQ(_AC_GetImage(area, L"0", z.data(), 1, &image), AC_RESULT_SUCCESS);
            CMN_RECT whole{};
            uint64_t size = 0;
            // The first call passes no buffer and learns the size; the second fills a buffer of
            // exactly that size.
            EXPECT_EQ(_AC_GetImageBody(image, &whole, nullptr, 0, &size), AC_RESULT_SUCCESS);
            std::string body(size, '\0');
            EXPECT_EQ(_AC_GetImageBody(image, &whole, reinterpret_cast<uint8_t*>(body.data()), size, &size),
                      AC_RESULT_SUCCESS);
            bodies[{a, plane}] = body;
        }
    }
    return bodies;
}

AC_HFILE OpenSlide(const Slide& slide)
{
    AC_HFILE doc = nullptr;
    EXPECT_EQ(_AC_Open(slide.Path().c_str(), AC_OM_READ, &doc), AC_RESULT_SUCCESS);
    return doc;
}

}  // namespace

TEST(EntryPointThreads, TwoDocumentsOnTwoThreads)
{
    KuvSlide slide;
    AC_HFILE alone = OpenSlide(slide);
    const Bodies expected = ReadAll(alone);
    // Stops here if bodies are absent; otherwise two equally empty maps would compare as equal.
    ASSERT_EQ(expected.size(), 24u);
    EXPECT_EQ(_AC_Close(alone), AC_RESULT_SUCCESS);

    std::vector<Bodies> seen(2);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        // t is captured by value because the loop changes it while the thread runs. The rest is
        // captured by reference and outlives the threads, which are joined below. Each thread
        // writes only its own element of seen, which is never resized.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Opening inside the round lets opens and closes of one thread overlap reads of
                // the other.
                AC_HFILE doc = OpenSlide(slide);
                seen[t] = ReadAll(doc);
                EXPECT_EQ(_AC_Close(doc), AC_RESULT_SUCCESS);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const Bodies& bodies : seen) {
        EXPECT_EQ(bodies, expected);
    }
}

TEST(EntryPointThreads, OneDocumentFromTwoThreads)
{
    KuvSlide slide;
    AC_HFILE doc = OpenSlide(slide);
    std::vector<Bodies> seen(2);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Both threads ask the same document for the same groups, areas and images.
                seen[t] = ReadAll(doc);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Read after the join, so that the first reads of this document are made by the competing
    // threads and not by this one.
    const Bodies expected = ReadAll(doc);
    ASSERT_EQ(expected.size(), 24u);
    for (const Bodies& bodies : seen) {
        EXPECT_EQ(bodies, expected);
    }
    EXPECT_EQ(_AC_Close(doc), AC_RESULT_SUCCESS);
}
