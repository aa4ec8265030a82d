// Conversions and rule transformations from two threads at once. They share
// the compiled conversion stylesheets, the rule cache, the pool of
// transformers and the converter settings; every thread must get exactly the
// texts it gets alone, with its own extension-function inputs.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CommonDefinitions/Namespaces.h"
#include "DataConverter/DataConverter.h"
#include "DataConverter/tests/VersionHelpers.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

using vordal::test::V;

// Also the number of channels in the queried document, so each thread has a channel of its own to
// ask for.
constexpr int kThreads = 2;
constexpr int kRounds = 25;
// One key for all threads, so that they meet in the same entry of the rule cache.
constexpr wchar_t kRuleKey[] = L"ConversionThreadsRule";

// Answers the channel named by the query with its name.
std::string RuleText()
{
    // The rule asks the extension function for the channel id and looks it up in the document: CH1
    // yields the name ending in 1. An answer meant for the other thread therefore shows up as a
    // wrong name.
    return std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                       "xmlns:external='") +
           vordal::kXsltExtensionNamespace +
           "' exclude-result-prefixes='external'><xsl:output method='xml' encoding='UTF-8'/>"
           "<xsl:variable name='id' select=\"external:GetAdditionalInformation('channelId')\"/>"
           "<xsl:template match='/'><r><xsl:value-of select='//c[@id=$id]/@name'/></r></xsl:template>"
           "</xsl:stylesheet>";
}

std::wstring Channels()
{
    std::wstring text = L"<channels>";
    for (int i = 0; i < kThreads; ++i) {
        // The micro sign is not ASCII, so a wrong text encoding on the way would change the answer
        // too.
        text += L"<c id='CH" + std::to_wstring(i) + L"' name='Channel \u00b5" + std::to_wstring(i) + L"'/>";
    }
    return text + L"</channels>";
}

// A 1.1 file-information section naming the thread.
std::string Section(int thread)
{
    return "<fi:fileInfomation xmlns:fi=\"urn:fi\"><fi:version>1.1.0.0</fi:version><fi:id>thread " +
           std::to_string(thread) + "</fi:id></fi:fileInfomation>";
}

// Size query, then the conversion into a buffer of that size.
std::string Convert(const std::string& input)
{
    // Every call gets and releases its own handle. Failures come back as text or as an empty
    // string instead of test assertions, so a worker thread can simply compare the result with the
    // expected one.
    CVT_CONVERTER_INFO* handle = nullptr;
    if (CVT_GetConverter(L"XML", &handle) != CVT_RESULT_SUCCESS) return "no converter";
    const auto* data = reinterpret_cast<const unsigned char*>(input.c_str());
    const CMN_VERSION_INFO from = V(1, 1), to = V(2, 1);
    uint64_t size = 0;
    CMN_VERSION_INFO reached{};
    std::string text;
    std::string output;
    if (CVT_Convert(handle, L"FILE_INFORMATION", data, input.size(), &from, &to, nullptr, 0, nullptr, 0, &size,
                    &reached, &text) == CVT_RESULT_SUCCESS) {
        output.assign(size, '\0');
        if (CVT_Convert(handle, L"FILE_INFORMATION", data, input.size(), &from, &to, nullptr, 0,
                        reinterpret_cast<unsigned char*>(output.data()), size, &size, &reached, &text) !=
            CVT_RESULT_SUCCESS) {
            output = "failed";
        }
    }
    CVT_ReleaseConverter(handle);
    return output;
}

std::wstring Query(const std::string& rule, int thread)
{
    const XalanCompiledStylesheet* compiled = nullptr;
    if (!GetCompiledXSLT(kRuleKey, rule.c_str(), compiled)) return L"no rule";
    PROPERTY_BASIC_ADDITIONAL_INFO query;
    // The query object is local to the call; the rule text and its key are what the threads have
    // in common.
    query.mPropertyAdditionalInfoMap[L"channelId"] = L"CH" + std::to_wstring(thread);
    return GetTransformedXSLT(Channels(), compiled, query);
}

TEST(ConversionThreads, TwoThreadsConvertAndTransformAtOnceAndGetTheirOwnTexts)
{
    InitResources();
    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    const std::string rule = RuleText();
    std::vector<std::string> conversions;
    std::vector<std::wstring> answers;
    // The texts each thread should get are made on one thread first. Their content is checked as
    // well, because otherwise the same error in both runs would pass as a match.
    for (int t = 0; t < kThreads; ++t) {
        conversions.push_back(Convert(Section(t)));
        answers.push_back(Query(rule, t));
        ASSERT_NE(conversions.back().find("<fi:version>2.1.0.0</fi:version>"), std::string::npos);
        ASSERT_NE(conversions.back().find("thread " + std::to_string(t)), std::string::npos);
        ASSERT_NE(answers.back().find(L"<r>Channel \u00b5" + std::to_wstring(t) + L"</r>"), std::wstring::npos)
            << Utf16ToUtf8(answers.back());
    }
    // The threads start with nothing compiled, so they also race to compile.
    CVT_Terminate();
    ReleasePreCompiledXsltObjects();
    // Initialized again before any thread starts, so the threads race over compiling but not over
    // the setup.
    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);

    // Both threads may count a mismatch at the same moment, so the counter is atomic; it is judged
    // after the join.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop variable moves on while the
        // thread runs. The rest is captured by reference and outlives the threads because of the
        // join.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                if (Convert(Section(t)) != conversions[t]) ++wrong;
                if (Query(rule, t) != answers[t]) ++wrong;
            }
        });
    }
    // Must come before the shared state is torn down below, which running conversions still use.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    CVT_Terminate();
    ReleasePreCompiledXsltObjects();
}

}  // namespace
