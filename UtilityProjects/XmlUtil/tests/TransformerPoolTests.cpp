// Transformations borrow pooled transformers: what one run installed or
// left behind must not reach the next, also after a run that failed.
#include <gtest/gtest.h>

#include <string>

#include "CommonDefinitions/Namespaces.h"
#include "UtilityProjects/XmlUtil/Total_Num_Of_Frames.h"
#include "UtilityProjects/XmlUtil/TransformerPool.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

std::string Sheet(const std::string& body)
{
    return std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                       "xmlns:external='") +
           vordal::kXsltExtensionNamespace +
           "' exclude-result-prefixes='external'><xsl:output method='xml' omit-xml-declaration='yes'/>"
           "<xsl:template match='/'>" +
           body + "</xsl:template></xsl:stylesheet>";
}

class TransformerPool : public ::testing::Test {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
    void TearDown() override { ReleasePreCompiledXsltObjects(); }

    static std::wstring Query(const wchar_t* key, const std::string& sheet, const std::wstring& channel)
    {
        const XalanCompiledStylesheet* compiled = nullptr;
        EXPECT_TRUE(GetCompiledXSLT(key, sheet.c_str(), compiled));
        PROPERTY_BASIC_ADDITIONAL_INFO query;
        query.mPropertyAdditionalInfoMap[L"channelId"] = channel;
        return GetTransformedXSLT(L"<r/>", compiled, query);
    }
};

TEST_F(TransformerPool, EachRunSeesOnlyItsOwnInputsAlsoAfterAFailedRun)
{
    const std::string echo = Sheet("<c><xsl:value-of select=\"external:GetAdditionalInformation('channelId')\"/></c>");
    const std::string stop = Sheet("<xsl:message terminate='yes'>stop</xsl:message>");
    for (int round = 0; round < 3; ++round) {
        const std::wstring channel = L"CH" + std::to_wstring(round);
        EXPECT_EQ(Query(L"Echo", echo, channel), L"<c>" + channel + L"</c>");
        EXPECT_EQ(Query(L"Stop", stop, channel), L"");
    }
}

TEST_F(TransformerPool, AFunctionInstalledForOneBorrowingIsGoneAfterIt)
{
    const std::string frames = Sheet("<n><xsl:value-of select='external:GetTotalFrames()'/></n>");
    // Never installed on a transformer of the rule transformations.
    const std::wstring before = Query(L"Frames", frames, L"");
    EXPECT_EQ(before.find(L"<n>7</n>"), std::wstring::npos);
    {
        tagTotalNumOfFrames seven;
        seven.totalFrames = 7;
        vordal::xml::PooledTransformer borrowed;
        borrowed.Install(CTotalFrames::kFunctionName, CTotalFrames(seven));
    }
    EXPECT_EQ(Query(L"Frames", frames, L""), before);
}

// Rows: the source size a borrower ran over; whether its transformer (marked
// by a schema location, which no run uses) is lent again. One that ran over
// a large source keeps buffers sized for it and is dropped.
TEST_F(TransformerPool, OnlyTransformersOfSmallSourcesAreLentAgain)
{
    static const xalanc::XalanDOMChar kMark[] = u"marked";
    struct Row {
        size_t bytes;
        bool lentAgain;
    };
    for (const Row& row : {Row{0, true}, Row{vordal::xml::kLargeSourceBytes - 1, true},
                           Row{vordal::xml::kLargeSourceBytes, false}}) {
        vordal::xml::ReleasePooledTransformers();
        {
            vordal::xml::PooledTransformer borrowed;
            borrowed.transformer().setExternalNoNamespaceSchemaLocation(kMark);
            borrowed.NoteSourceSize(row.bytes);
        }
        vordal::xml::PooledTransformer next;
        EXPECT_EQ(next.transformer().getExternalNoNamespaceSchemaLocation() != nullptr, row.lentAgain) << row.bytes;
    }
    vordal::xml::ReleasePooledTransformers();
}

}  // namespace
