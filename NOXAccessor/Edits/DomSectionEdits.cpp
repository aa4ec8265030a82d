// Edits of stored section texts through the metadata generator's DOM and
// element-path operations: each editor checks its request, edits a copy of
// the section text and stores the copy only when the generator found what
// it was to change.
#include <cstdint>
#include <functional>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlFailures.h"

namespace {

constexpr char kTrueText[] = "true";
constexpr char kFalseText[] = "false";
constexpr wchar_t kPhotonText[] = L"PHOTON";
constexpr wchar_t kNonPhotonText[] = L"NON_PHOTON";

// One generator edit of the text and the length it may read; false when it
// found no element to change.
using TextEdit = std::function<bool(std::string& text, int32_t length)>;

// Reads the section, runs edit over a copy and stores it. absent is the
// result for a missing section; a text the parser refuses is a damaged
// section (25), stored as it was.
AC_Result EditSection(tagAREA_HANDLE* area, NOXL_SectionType type, AC_Result absent, const TextEdit& edit)
{
    std::string text;
    const AC_Result read = ReadEditableSectionText(area, type, text);
    if (read == AC_RESULT_NO_SECTION) {
        return absent;
    }
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        return AC_RESULT_FILE_CORRUPT;
    }
    bool found = false;
    if (!vordal::xml::RunUnlessXmlFails([&] { found = edit(text, static_cast<int32_t>(text.size())); })) {
        return AC_RESULT_FILE_CORRUPT;
    }
    if (!found) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    return UpdateSectionDataInImageSetMetaInfo(area, text.c_str(), type);
}

bool IsOneValueOf(const AC_VALUE* values, int count, AC_ValueType type)
{
    return values != nullptr && count == 1 && values[0].nType == type;
}

bool IsFirstString(const AC_VALUE* values, int count)
{
    return values != nullptr && count >= 1 && values[0].nType == AC_VT_STRING;
}

std::wstring WideText(const AC_VALUE& value)
{
    return value.value.pszString != nullptr ? value.value.pszString : L"";
}

// Every value as a wide text; false when one is no string.
bool ReadWideTexts(const AC_VALUE* values, int count, std::vector<std::wstring>& texts)
{
    if (count < 0 || (values == nullptr && count > 0)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (values[i].nType != AC_VT_STRING) {
            return false;
        }
        texts.push_back(WideText(values[i]));
    }
    return true;
}

// "true" or "false" exactly.
bool ReadFlag(const AC_VALUE& value, bool& flag)
{
    const std::string text = Utf16ToUtf8(WideText(value));
    flag = text == kTrueText;
    return flag || text == kFalseText;
}

// The generator call of a camera auto-exposure name with the value read
// into it; an empty edit for a name the table lacks or a value of another
// type.
TextEdit CameraAeEdit(CNOXXmlGenerator& generator, const std::string& channelId, const AC_VALUE& value,
                      const std::wstring& name)
{
    using Generator = CNOXXmlGenerator;
    const auto text = [&] { return Utf16ToUtf8(WideText(value)); };
    const auto bind = [&](auto edit, auto argument) -> TextEdit {
        return [&generator, channelId, edit, argument](std::string& xml, int32_t length) {
            return (generator.*edit)(xml, length, channelId, argument);
        };
    };
    bool flag = false;
    switch (value.nType) {
    case AC_VT_STRING:
        if (name == L"exposureMode") {
            return [&generator, mode = text()](std::string& xml, int32_t length) {
                return generator.EditCameraExposureMode(xml, length, mode);
            };
        }
        if (name == L"autoExposureType") return bind(&Generator::EditCameraAeInfo_autoExposureType, text());
        if (name == L"locked" && ReadFlag(value, flag)) return bind(&Generator::EditCameraAeInfo_locked, flag);
        if (name == L"sflMode" && ReadFlag(value, flag)) return bind(&Generator::EditCameraAeInfo_sflMode, flag);
        break;
    case AC_VT_INTEGER:
        if (name == L"targetValue") return bind(&Generator::EditCameraAeInfo_targetValue, value.value.nInteger);
        if (name == L"exposureAdjustment") {
            return bind(&Generator::EditCameraAeInfo_exposureAdjustment, value.value.nInteger);
        }
        break;
    case AC_VT_DOUBLE:
        if (name == L"maxExposureTime") return bind(&Generator::EditCameraAeInfo_maxExposureTime, value.value.dDouble);
        if (name == L"spotSize") return bind(&Generator::EditCameraAeInfo_spotSize, value.value.dDouble);
        if (name == L"manualExposureTime") {
            return bind(&Generator::EditCameraAeInfo_manualExposureTime, value.value.dDouble);
        }
        break;
    default:
        break;
    }
    return TextEdit();
}

// Whole-text edits have nothing to miss: they always store.
template <typename Edit>
TextEdit Always(Edit edit)
{
    return [edit](std::string& text, int32_t) {
        edit(text);
        return true;
    };
}

// A list of texts (work tags, parent ids) replaced by the values: the
// generator removes the stored entries, then adds one per value in order.
AC_Result ReplaceTextList(tagAREA_HANDLE* area, const AC_VALUE* values, int count, NOXL_SectionType type,
                          void (CNOXXmlGenerator::*remove)(std::string&),
                          void (CNOXXmlGenerator::*add)(std::string&, const std::vector<std::wstring>&))
{
    std::vector<std::wstring> texts;
    if (!ReadWideTexts(values, count, texts)) {
        return AC_RESULT_INVALID_PARAM;
    }
    CNOXXmlGenerator& generator = EditModel(area);
    return EditSection(area, type, AC_RESULT_NO_SECTION, Always([&](std::string& text) {
                           (generator.*remove)(text);
                           (generator.*add)(text, texts);
                       }));
}

}  // namespace

AC_Result EditXmlChannelInfoByDom(tagAREA_HANDLE* area, const std::string& channelId, const std::string& parentId)
{
    if (channelId.empty()) {
        return AC_RESULT_INVALID_PARAM;
    }
    const CNOXXmlGenerator& generator = EditModel(area);
    return EditSection(area, NOXL_SECTION_IMAGE_PROPERTIES, AC_RESULT_NO_SECTION,
                       Always([&](std::string& text) { generator.EditChannelStructure(channelId, parentId, text); }));
}

AC_Result EditXmlCameraAeInfoByDom(tagAREA_HANDLE* area, const std::string& channelId, const AC_VALUE* values,
                                   int count, const std::wstring& name)
{
    if (values == nullptr || count != 1) {
        return AC_RESULT_INVALID_PARAM;
    }
    const TextEdit edit = CameraAeEdit(EditModel(area), channelId, values[0], name);
    if (!edit) {
        return AC_RESULT_INVALID_PARAM;
    }
    return EditSection(area, NOXL_SECTION_IMAGE_PROPERTIES, AC_RESULT_INVALID_PARAM, edit);
}

AC_Result EditXmlWorkTagListByDom(tagAREA_HANDLE* area, const AC_VALUE* values, int count)
{
    return ReplaceTextList(area, values, count, NOXL_SECTION_IMAGE_PROPERTIES, &CNOXXmlGenerator::EditWorkTagList,
                           &CNOXXmlGenerator::AddWorkTagList);
}

AC_Result EditXmlIdInfoListByDom(tagAREA_HANDLE* area, const AC_VALUE* values, int count)
{
    return ReplaceTextList(area, values, count, NOXL_SECTION_FILE_INFORMATION, &CNOXXmlGenerator::EditParentIdList,
                           &CNOXXmlGenerator::AddParentIdList);
}

AC_Result EditXmlIdInfoByDom(tagAREA_HANDLE* area, const AC_VALUE* values, int count, const std::wstring& name)
{
    if ((name != L"id" && name != L"familyId") || !IsFirstString(values, count)) {
        return AC_RESULT_INVALID_PARAM;
    }
    CNOXXmlGenerator& generator = EditModel(area);
    const std::wstring value = WideText(values[0]);
    return EditSection(area, NOXL_SECTION_FILE_INFORMATION, AC_RESULT_NO_SECTION, Always([&](std::string& text) {
                           generator.EditIdInfo(text, name);
                           generator.AddIdInfo(text, name, value.c_str());
                       }));
}

AC_Result EditXmlBIOChanImgTypByDom(tagAREA_HANDLE* area, const std::string& channelId, const AC_VALUE* values,
                                    int count, const std::wstring& name)
{
    if (name != L"imageType" || !IsOneValueOf(values, count, AC_VT_STRING)) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring imageType = WideText(values[0]);
    if (imageType != kPhotonText && imageType != kNonPhotonText) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::string flag = imageType == kPhotonText ? kTrueText : kFalseText;
    CNOXXmlGenerator& generator = EditModel(area);
    return EditSection(area, NOXL_SECTION_IMAGE_PROPERTIES, AC_RESULT_INVALID_PARAM,
                       [&](std::string& text, int32_t length) {
                           return generator.EditEnableDisplayPhoton(text, length, channelId, flag);
                       });
}
