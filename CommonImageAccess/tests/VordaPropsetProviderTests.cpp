/*
 * Exercises the caching of property sets by CVordaPropsetProvider through a subclass that counts
 * its builds. The set name and the recognised parameters form a text key, which decides whether a
 * stored set is handed out again or VordaPropset_init runs. The tests observe this through handle
 * equality, the build counter and the keys present in VordaPropsets. Params supplies the raw
 * argument lists and must stay alive during the call, since its elements only point into its
 * vectors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <variant>
#include <vector>

#include "CommonImageAccess/VordaPropsetProvider.h"
#include "tests/support/CommaDecimalLocale.h"

namespace {

// A provider whose sets record the request and count their builds.
class CountingProvider : public CVordaPropsetProvider {
public:
    // Counts failed attempts too, because the increment comes before the failure check.
    int builds = 0;
    bool fail = false;
    int failErrno = ENODATA;
    bool sawNullList = false;

protected:
    // Runs when the provider needs the content of a set. The build number goes into the stored
    // text, so a test can tell which build a handle currently shows.
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override
    {
        ++builds;
        if (fail) {
            // The reason for a failure travels in errno; the provider turns it into the result
            // code that the caller sees.
            errno = failErrno;
            return false;
        }
        // params is a reference, so a request made with a null list has to arrive here as an empty
        // list.
        sawNullList = params.nSize == 0 && params.pElements == nullptr;
        // The value below keeps only a raw pointer to the characters, so the string is allocated
        // on the heap and handed to the provider's list instead of being a local.
        auto* text = new std::wstring(std::wstring(name) + L"#" + std::to_wstring(builds));
        UserCalculatedStringPropertyValues.push_back(text);
        AC_VALUE value{};
        value.nType = AC_VT_STRING;
        value.value.pszString = text->c_str();
        out[L"build"].push_back(value);
        return true;
    }
};

// A parameter list of integers and wide texts, as a host passes it.
struct Params {
    using Value = std::variant<int, const wchar_t*>;

    // The elements hold raw pointers into this object's own vectors, so a copy of a Params would
    // still point into the original.
    Params(std::initializer_list<std::pair<const wchar_t*, Value>> items = {})
    {
        // Reserved up front: the elements point into these vectors.
        keys.reserve(items.size());
        ints.reserve(items.size());
        texts.reserve(items.size());
        for (const auto& [key, value] : items) {
            keys.emplace_back(key);
            AC_PARAM_ELEMENT element;
            element.pszKey = keys.back().c_str();
            if (std::holds_alternative<int>(value)) {
                ints.push_back(std::get<int>(value));
                // Nothing in the element records whether it points to an int or to text; the
                // receiver has to know that from the set name.
                element.pValue = &ints.back();
            } else {
                texts.emplace_back(std::get<const wchar_t*>(value));
                element.pValue = texts.back().data();
            }
            elements.push_back(element);
        }
        // Set after the loop because elements is not reserved and may move its storage while it
        // grows.
        param.nSize = static_cast<int>(elements.size());
        param.pElements = elements.data();
    }

    std::vector<std::wstring> keys;
    std::vector<int> ints;
    std::vector<std::wstring> texts;
    std::vector<AC_PARAM_ELEMENT> elements;
    AC_PARAM param;
};

// A handle is the address of the CVordaPropset itself. at() throws if the set or its value is
// absent, so a wrong handle content does not pass unnoticed.
std::wstring BuildOf(AC_HPROPERTY handle)
{
    const auto& set = *static_cast<CVordaPropset*>(handle);
    return set.at(L"build").at(0).value.pszString;
}

TEST(VordaPropset, OneHandleAndOneBuildPerKey)
{
    CountingProvider provider;
    Params channel0 = {{L"channelId", L"0"}};
    // Equal text in a different buffer: the cache has to compare the content of parameters, not
    // their addresses.
    Params channel0Again = {{L"channelId", L"0"}};
    Params channel1 = {{L"channelId", L"1"}};
    AC_HPROPERTY a = nullptr, b = nullptr, c = nullptr;
    ASSERT_EQ(provider.VordaPropset(L"ChannelInfo", &channel0.param, &a), AC_RESULT_SUCCESS);
    ASSERT_EQ(provider.VordaPropset(L"ChannelInfo", &channel0Again.param, &b), AC_RESULT_SUCCESS);
    ASSERT_EQ(provider.VordaPropset(L"ChannelInfo", &channel1.param, &c), AC_RESULT_SUCCESS);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(provider.builds, 2);
    EXPECT_EQ(BuildOf(a), L"ChannelInfo#1");
    // Numbered 2 and not 3, because the repeated request for channel 0 did not build anything.
    EXPECT_EQ(BuildOf(c), L"ChannelInfo#2");
}

TEST(VordaPropset, UnknownKeysAreIgnoredAndTableOrderWins)
{
    CountingProvider provider;
    Params bare = {};
    Params unknown = {{L"colour", L"red"}};
    AC_HPROPERTY none = nullptr, withNull = nullptr, withEmpty = nullptr, withUnknown = nullptr;
    ASSERT_EQ(provider.VordaPropset(L"LUTInfo", nullptr, &withNull), AC_RESULT_SUCCESS);
    EXPECT_TRUE(provider.sawNullList);
    ASSERT_EQ(provider.VordaPropset(L"LUTInfo", &bare.param, &withEmpty), AC_RESULT_SUCCESS);
    ASSERT_EQ(provider.VordaPropset(L"LUTInfo", &unknown.param, &withUnknown), AC_RESULT_SUCCESS);
    none = withNull;
    EXPECT_EQ(withEmpty, none);
    EXPECT_EQ(withUnknown, none);
    // A null list, an empty list and a list with only an unknown key all lead to the same key, so
    // one build serves the three requests.
    EXPECT_EQ(provider.builds, 1);

    Params channelFirst = {{L"channelId", L"1"}, {L"planeName", L"all"}};
    Params planeFirst = {{L"planeName", L"all"}, {L"channelId", L"1"}};
    AC_HPROPERTY x = nullptr, y = nullptr;
    ASSERT_EQ(provider.VordaPropset(L"LUTInfo", &channelFirst.param, &x), AC_RESULT_SUCCESS);
    ASSERT_EQ(provider.VordaPropset(L"LUTInfo", &planeFirst.param, &y), AC_RESULT_SUCCESS);
    EXPECT_EQ(x, y);
    EXPECT_EQ(provider.builds, 2);
    // The key is the set name followed by name=value parts, each preceded by a null character. It
    // is assembled with operator+ because a literal containing a null would be cut off there when
    // converted to wstring. channelId comes before planeName whichever was passed first.
    EXPECT_EQ(provider.VordaPropsets.count(std::wstring(L"LUTInfo") + L'\0' + L"channelId=1" + L'\0' +
                                           L"planeName=all"),
              1u);
}

TEST(VordaPropset, ParametersAsTextOrIntegerByName)
{
    CountingProvider provider;
    Params axis = {{L"axisName", L"ZSTACK"}};
    // An int this time: for GroupName the value pointer is read as an integer, while for AxisInfo
    // it is read as text.
    Params twelve = {{L"channelId", 12}};
    AC_HPROPERTY h = nullptr;
    ASSERT_EQ(provider.VordaPropset(L"AxisInfo", &axis.param, &h), AC_RESULT_SUCCESS);
    ASSERT_EQ(provider.VordaPropset(L"GroupName", &twelve.param, &h), AC_RESULT_SUCCESS);
    ASSERT_EQ(provider.VordaPropset(L"GroupName", nullptr, &h), AC_RESULT_SUCCESS);
    EXPECT_EQ(provider.VordaPropsets.count(std::wstring(L"AxisInfo") + L'\0' + L"axisName=ZSTACK"), 1u);
    EXPECT_EQ(provider.VordaPropsets.count(std::wstring(L"GroupName") + L'\0' + L"channelId=12"), 1u);
    // Without parameters the key is the bare name, with no trailing separator.
    EXPECT_EQ(provider.VordaPropsets.count(L"GroupName"), 1u);
    EXPECT_EQ(ParamTypeFromPropsetName(L"ImageChannelIdList"), AC_VT_STRING);
    EXPECT_EQ(ParamTypeFromPropsetName(L"PixelLength"), AC_VT_INTEGER);
}

TEST(VordaPropset, SeparatedKeyTextsNeverRunTogether)
{
    CountingProvider provider;
    // The values written one after another would read 112 in both lists, 1 then 12 and 11 then 2,
    // yet the keys must differ.
    Params a = {{L"channelId", 1}, {L"zId", 12}};
    Params b = {{L"channelId", 11}, {L"zId", 2}};
    AC_HPROPERTY ha = nullptr, hb = nullptr;
    ASSERT_EQ(provider.VordaPropset(L"WorkInfo", &a.param, &ha), AC_RESULT_SUCCESS);
    ASSERT_EQ(provider.VordaPropset(L"WorkInfo", &b.param, &hb), AC_RESULT_SUCCESS);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(provider.builds, 2);
}

// This set is built on every request, but its content is replaced in place. A handle obtained
// earlier therefore stays valid and shows the newer build.
TEST(VordaPropset, ImageSizeIsRebuiltUnderOneHandle)
{
    CountingProvider provider;
    AC_HPROPERTY first = nullptr, second = nullptr;
    ASSERT_EQ(provider.VordaPropset(L"ImageSize", nullptr, &first), AC_RESULT_SUCCESS);
    EXPECT_EQ(BuildOf(first), L"ImageSize#1");
    ASSERT_EQ(provider.VordaPropset(L"ImageSize", nullptr, &second), AC_RESULT_SUCCESS);
    EXPECT_EQ(first, second);
    EXPECT_EQ(provider.builds, 2);
    EXPECT_EQ(BuildOf(first), L"ImageSize#2");
}

TEST(VordaPropset, FailedBuildReturnsTheMappedCodeCachesNothingAndIsRetried)
{
    CountingProvider provider;
    provider.fail = true;
    // A marker that is never dereferenced; finding it unchanged proves that a failed request does
    // not write the output handle.
    AC_HPROPERTY h = reinterpret_cast<AC_HPROPERTY>(0x1);
    EXPECT_EQ(provider.VordaPropset(L"ChannelInfo", nullptr, &h), AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(h, reinterpret_cast<AC_HPROPERTY>(0x1));
    EXPECT_TRUE(provider.VordaPropsets.empty());
    provider.failErrno = EREMOTE;
    EXPECT_EQ(provider.VordaPropset(L"ChannelInfo", nullptr, &h), AC_RESULT_MISSING_FILE);
    // With no error code to map, the failed build ends in an assertion, thrown as const char*,
    // instead of a result code.
    provider.failErrno = 0;
    EXPECT_THROW(provider.VordaPropset(L"ChannelInfo", nullptr, &h), const char*);
    provider.fail = false;
    EXPECT_EQ(provider.VordaPropset(L"ChannelInfo", nullptr, &h), AC_RESULT_SUCCESS);
    // Three failed attempts and one success: a failure is not remembered, so each request tried
    // again.
    EXPECT_EQ(provider.builds, 4);
}

TEST(VordaPropset, UnusableArgumentsAreInvalid)
{
    CountingProvider provider;
    AC_HPROPERTY h = nullptr;
    Params ok = {{L"channelId", 1}};
    AC_PARAM negative;
    negative.nSize = -1;
    AC_PARAM noElements;
    noElements.nSize = 2;
    Params nullKey = {{L"channelId", 1}};
    // Changing the vector's element is enough, since param.pElements points to that same storage.
    nullKey.elements[0].pszKey = nullptr;
    Params nullValue = {{L"channelId", 1}};
    nullValue.elements[0].pValue = nullptr;
    const struct {
        const wchar_t* name;
        AC_PARAM* params;
        AC_HPROPERTY* out;
    } cases[] = {
        {nullptr, &ok.param, &h}, {L"WorkInfo", &ok.param, nullptr}, {L"WorkInfo", &negative, &h},
        {L"WorkInfo", &noElements, &h}, {L"WorkInfo", &nullKey.param, &h}, {L"WorkInfo", &nullValue.param, &h},
    };
    for (const auto& c : cases) {
        // Cleared for each row so that EINVAL left by the previous one cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(provider.VordaPropset(c.name, c.params, c.out), AC_RESULT_INVALID_PARAM);
        EXPECT_EQ(errno, EINVAL);
    }
    // Each refusal happened before the build hook was reached.
    EXPECT_EQ(provider.builds, 0);
}

TEST(AC_PARAM_ELEMENT_ValueToString, ByTypeUnderAnyGlobalLocale)
{
    vordal::test::ScopedCommaDecimalLocale commas;
    // Large enough for digit grouping to show; the expected text has none, as these texts become
    // part of the cache keys.
    int million = 1234567;
    AC_PARAM_ELEMENT grouped;
    grouped.pValue = &million;
    EXPECT_EQ(AC_PARAM_ELEMENT_ValueToString(grouped, AC_VT_INTEGER), L"1234567");
    int minusSeven = -7;
    double twoAndAHalf = 2.5;
    // Default stream precision is six significant digits, so 1234567 is rounded to 1.23457e+06.
    double big = 1234567.0;
    wchar_t text[] = L"ZSTACK";
    AC_PARAM_ELEMENT element;
    element.pszKey = L"k";
    element.pValue = &minusSeven;
    EXPECT_EQ(AC_PARAM_ELEMENT_ValueToString(element, AC_VT_INTEGER), L"-7");
    element.pValue = &twoAndAHalf;
    EXPECT_EQ(AC_PARAM_ELEMENT_ValueToString(element, AC_VT_DOUBLE), L"2.5");
    element.pValue = &big;
    EXPECT_EQ(AC_PARAM_ELEMENT_ValueToString(element, AC_VT_DOUBLE), L"1.23457e+06");
    element.pValue = text;
    EXPECT_EQ(AC_PARAM_ELEMENT_ValueToString(element, AC_VT_STRING), L"ZSTACK");
    // Points and rectangles have no text form here, so asking for one is an assertion.
    EXPECT_THROW(AC_PARAM_ELEMENT_ValueToString(element, AC_VT_POINT), const char*);
    EXPECT_THROW(AC_PARAM_ELEMENT_ValueToString(element, AC_VT_RECT), const char*);
}

TEST(VordaPropset, KnownKeysAndStringSets)
{
    // The positions matter as well as the names: table order is the order of the parts in a cache
    // key, so moving an entry changes the keys.
    EXPECT_EQ(std::wstring(KnownPropsetParamKeys[0]), L"channelId");
    EXPECT_EQ(std::wstring(KnownPropsetParamKeys[12]), L"type");
    EXPECT_EQ(SingleInputParamPropsetKeysWhoseInputParamIsString.size(), 8u);
}

}  // namespace
