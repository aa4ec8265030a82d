// The compiled-stylesheet cache asked from several threads at once for the
// same and for different keys, each thread transforming with what it got.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"
#include "UtilityProjects/XmlUtil/tests/XsltTestSupport.h"

namespace {

using vordal::test::TextSheet;

constexpr int kThreads = 6;
constexpr int kKeys = 4;
constexpr int kRounds = 5;

std::wstring Transform(const XalanCompiledStylesheet* sheet)
{
    PROPERTY_BASIC_ADDITIONAL_INFO none;
    return GetTransformedXSLT(L"<r/>", sheet, none);
}

class XsltCacheThreads : public ::testing::Test {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
    void TearDown() override { ReleasePreCompiledXsltObjects(); }
};

TEST_F(XsltCacheThreads, SameAndDifferentKeysCompiledAtOnceGiveOneSheetPerKey)
{
    std::vector<std::string> sheets;
    for (int k = 0; k < kKeys; ++k) {
        sheets.push_back(TextSheet("rule " + std::to_string(k)));
    }
    // Thread t asks for every key, starting at key t, so that first
    // compilations of different keys overlap and each key is asked for by
    // several threads.
    std::vector<std::vector<const XalanCompiledStylesheet*>> got(kThreads,
                                                                 std::vector<const XalanCompiledStylesheet*>(kKeys));
    std::vector<std::vector<std::wstring>> outputs(kThreads, std::vector<std::wstring>(kKeys));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (int i = 0; i < kKeys; ++i) {
                    const int k = (t + i) % kKeys;
                    const XalanCompiledStylesheet* sheet = nullptr;
                    if (!GetCompiledXSLT(L"Rule" + std::to_wstring(k), sheets[k].c_str(), sheet)) continue;
                    if (round > 0 && sheet != got[t][k]) got[t][k] = nullptr;  // a key changed its sheet
                    if (round == 0) got[t][k] = sheet;
                    outputs[t][k] = Transform(sheet);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int k = 0; k < kKeys; ++k) {
        std::set<const XalanCompiledStylesheet*> sheetsOfKey;
        for (int t = 0; t < kThreads; ++t) {
            sheetsOfKey.insert(got[t][k]);
            EXPECT_EQ(outputs[t][k], L"rule " + std::to_wstring(k)) << "thread " << t;
        }
        EXPECT_EQ(sheetsOfKey.size(), 1u) << "key " << k;
        EXPECT_EQ(sheetsOfKey.count(nullptr), 0u) << "key " << k;
    }
}

}  // namespace
