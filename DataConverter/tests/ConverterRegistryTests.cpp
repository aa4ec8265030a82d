/*
 * Checks what the converter registry holds, how its names are listed, how definitions of one name
 * form a chain and how long handles last. The fixture initializes before and terminates after each
 * test, so a definition registered by one test is gone in the next. Definitions go in by name, and
 * CVT_GetConverter hands out handles that carry the chain found under that name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataConverter/ConverterRegistry.h"
#include "DataConverter/DataConverter.h"

namespace {

// The registry as CVT_Initialize leaves it without any DataConverter.ini
// (the test program's folder has none).
class ConverterRegistry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS); }
    void TearDown() override { CVT_Terminate(); }

    // Fills the buffer with '#' so that characters the call left untouched show in the result. The
    // buffer has one character more than the call is told of, which is cut off again on return.
    static std::wstring Names(int bufferBytes, int* sizeOut)
    {
        std::vector<wchar_t> buffer(static_cast<size_t>(bufferBytes) / sizeof(wchar_t) + 1, L'#');
        wchar_t* pointer = buffer.data();
        EXPECT_EQ(CVT_GetConverterNames(&pointer, bufferBytes, sizeOut), CVT_RESULT_SUCCESS);
        return std::wstring(buffer.data(), buffer.size() - 1);
    }
};

// Its address marks the definitions a test registers itself; they are told from built-in ones by
// comparing pfnGetName with it.
const wchar_t* NoName() { return L"UNUSED"; }

TEST_F(ConverterRegistry, HoldsTheThreeBuiltInConverters)
{
    for (const wchar_t* name : {L"NOX", L"XML", L"REFERENCE_IMAGE_INFORMATION"}) {
        CVT_CONVERTER_INFO* handle = nullptr;
        ASSERT_EQ(CVT_GetConverter(name, &handle), CVT_RESULT_SUCCESS);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->pszName, name);
        ASSERT_EQ(handle->converterDefs.size(), 1u);
        EXPECT_EQ(handle->converterDefs[0].pszName, name);
        EXPECT_EQ(CVT_ReleaseConverter(handle), CVT_RESULT_SUCCESS);
    }
    CVT_CONVERTER_INFO* handle = nullptr;
    // Names match whole and by case: "nox" does not find NOX, and LUT is a section of the XML
    // converter, not a converter. The failed calls leave the handle null.
    EXPECT_EQ(CVT_GetConverter(L"LUT", &handle), CVT_RESULT_INVALID_PARAM);
    EXPECT_EQ(CVT_GetConverter(L"nox", &handle), CVT_RESULT_INVALID_PARAM);
    EXPECT_EQ(CVT_GetConverter(nullptr, &handle), CVT_RESULT_INVALID_PARAM);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(ConverterRegistry, NamesListInKeyOrderWithItsByteSize)
{
    const std::wstring list = L"NOX\nREFERENCE_IMAGE_INFORMATION\nXML\n\n";
    const int listBytes = static_cast<int>(list.size() * sizeof(wchar_t));
    // The lines take 4, 28 and 4 characters and the closing line feed 1, so 37 characters of 4
    // bytes each.
    ASSERT_EQ(listBytes, 148);

    int size = -1;
    EXPECT_EQ(CVT_GetConverterNames(nullptr, 0, &size), CVT_RESULT_SUCCESS);
    EXPECT_EQ(size, listBytes);

    size = -1;
    EXPECT_EQ(Names(listBytes, &size), list);
    EXPECT_EQ(size, 0);
    // A larger buffer gets the list and nothing beyond it.
    EXPECT_EQ(Names(listBytes + 8, &size), list + L"##");
    // Only whole names: "REFERENCE_IMAGE_INFORMATION\n" does not fit.
    EXPECT_EQ(Names(20 * sizeof(wchar_t), &size), L"NOX\n" + std::wstring(16, L'#'));
    // Every name fits but the closing line feed does not.
    EXPECT_EQ(Names(listBytes - 4, &size), list.substr(0, list.size() - 1));
}

TEST_F(ConverterRegistry, HandleKeepsThe31FirstCharactersOfTheName)
{
    const std::wstring longName(40, L'L');
    CVT_CONVERTER_DEF definition;
    definition.pfnGetName = NoName;
    definition.pszName = longName;
    vordal::cvt::RegisterDefinition(definition);

    CVT_CONVERTER_INFO* handle = nullptr;
    // The lookup uses all 40 characters; the cut to 31 affects only the name kept in the handle.
    ASSERT_EQ(CVT_GetConverter(longName.c_str(), &handle), CVT_RESULT_SUCCESS);
    EXPECT_EQ(handle->pszName, std::wstring(31, L'L'));
    EXPECT_EQ(handle->converterDefs.at(0).pszName, longName);
    CVT_ReleaseConverter(handle);
}

TEST_F(ConverterRegistry, DefinitionsReportingARegisteredNameExtendItsChain)
{
    CVT_CONVERTER_DEF definition;
    definition.pfnGetName = NoName;
    definition.pszName = L"XML";
    vordal::cvt::RegisterDefinition(definition);

    CVT_CONVERTER_INFO* handle = nullptr;
    ASSERT_EQ(CVT_GetConverter(L"XML", &handle), CVT_RESULT_SUCCESS);
    ASSERT_EQ(handle->converterDefs.size(), 2u);
    EXPECT_NE(handle->converterDefs[0].pfnGetName, NoName) << "the built-in definition stays first";
    EXPECT_EQ(handle->converterDefs[1].pfnGetName, NoName);
    CVT_ReleaseConverter(handle);
    // No fourth key appears, since the new definition went into the XML chain.
    EXPECT_EQ(DC_RegisteryGCMap.Size(), 3u);
}

TEST_F(ConverterRegistry, HandlesAreValidUntilReleasedOrTerminated)
{
    CVT_CONVERTER_INFO* first = nullptr;
    CVT_CONVERTER_INFO* second = nullptr;
    ASSERT_EQ(CVT_GetConverter(L"NOX", &first), CVT_RESULT_SUCCESS);
    ASSERT_EQ(CVT_GetConverter(L"NOX", &second), CVT_RESULT_SUCCESS);
    // Each request gives a handle of its own, so releasing the first leaves the second valid.
    EXPECT_NE(first, second);
    EXPECT_EQ(CVT_GetConverterInfoFromHandle(first), first);

    EXPECT_EQ(CVT_ReleaseConverter(first), CVT_RESULT_SUCCESS);
    EXPECT_EQ(CVT_GetConverterInfoFromHandle(first), nullptr);
    EXPECT_EQ(CVT_ReleaseConverter(first), CVT_RESULT_SUCCESS) << "a second release changes nothing";
    EXPECT_EQ(CVT_GetConverterInfoFromHandle(second), second);

    EXPECT_EQ(CVT_Terminate(), CVT_RESULT_SUCCESS);
    EXPECT_EQ(CVT_GetConverterInfoFromHandle(second), nullptr);
    CVT_CONVERTER_INFO* handle = nullptr;
    EXPECT_EQ(CVT_GetConverter(L"NOX", &handle), CVT_RESULT_INVALID_PARAM) << "the registry is empty";
    // Initializes again after the explicit CVT_Terminate above. The handle taken next is not
    // released here; it ends with the CVT_Terminate in TearDown.
    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    EXPECT_EQ(CVT_GetConverter(L"NOX", &handle), CVT_RESULT_SUCCESS) << "and is built anew";
}

}  // namespace
