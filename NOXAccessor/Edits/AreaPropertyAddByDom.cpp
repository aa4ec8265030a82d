// The generator road of _AC_AddAreaProperty: a channel or an axis element
// put into the stored image-properties text by the metadata generator.
#include <string>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Edits/AreaPropertyAdd.h"
#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlFailures.h"

namespace {

constexpr wchar_t kImageChannelKey[] = L"ChannelInfo";
constexpr wchar_t kAcquisitionChannelKey[] = L"AcquisitionChannelInfo";
constexpr wchar_t kImageAxisKey[] = L"AxisInfo";
constexpr wchar_t kAcquisitionAxisKey[] = L"AcquisitionAxisInfo";
constexpr wchar_t kLutKey[] = L"LUTInfo";
constexpr int32_t kFragmentsOfANewChannel = 1;

// The value of the first parameter, whatever its name: the channel id or
// axis name of the add. False when there is none.
bool FirstParameterValue(const AC_PARAM* params, std::string& value)
{
    if (params == nullptr || params->nSize < 1 || params->pElements == nullptr ||
        params->pElements[0].pValue == nullptr) {
        return false;
    }
    value = Utf16ToUtf8(static_cast<const wchar_t*>(params->pElements[0].pValue));
    return true;
}

AC_Result AddXmlChannelInfo(tagAREA_HANDLE* area, std::string& text, const std::wstring& key, const std::string& id,
                            NOXL_SectionType section, bool& alreadyThere)
{
    const bool imageChannel = key == kImageChannelKey;
    bool present = false;
    const bool parsed = vordal::xml::RunUnlessXmlFails([&] {
        const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
        xercesc::DOMDocument* document = parser->getDocument();
        present = CNOXXmlGenerator::SearchChannel(document, imageChannel, id) != nullptr ||
                  CNOXXmlGenerator::SearchElementChannel(document, imageChannel, id) != nullptr;
        if (!present) {
            EditModel(area).CreateChannel(imageChannel, id, "", text);
        }
    });
    if (!parsed) {
        return AC_RESULT_FILE_CORRUPT;
    }
    if (present) {
        alreadyThere = true;
        return AC_RESULT_INVALID_PARAM;
    }
    if (const AC_Result stored = UpdateSectionDataInImageSetMetaInfo(area, text.c_str(), section);
        stored != AC_RESULT_SUCCESS) {
        return stored;
    }
    area->map_fragment_per_channel[Utf8ToUtf16(id)] = kFragmentsOfANewChannel;
    return AC_RESULT_SUCCESS;
}

// The generator writes every axis of its kind from its axis map; a scratch
// generator holding the stored axes as the file reads them writes those
// back unchanged beside the new one.
AC_Result AddXmlAxisInfo(std::string& text, const std::wstring& key, const std::string& name,
                         tagAREA_HANDLE* area, NOXL_SectionType section, bool& alreadyThere)
{
    const bool imageAxis = key == kImageAxisKey;
    bool present = false;
    const bool parsed = vordal::xml::RunUnlessXmlFails([&] {
        CNOXXmlGenerator scratch;
        const auto length = static_cast<int32_t>(text.size());
        imageAxis ? scratch.ReadAxes(text.data(), length) : scratch.ReadAcquisitionAxes(text.data(), length);
        const std::vector<std::string> names = imageAxis ? scratch.GetAxisList() : scratch.GetAcqAxisList();
        const std::vector<CAxisData> axes = imageAxis ? scratch.GetAxisData() : scratch.GetAcqAxisData();
        for (size_t i = 0; i < names.size() && i < axes.size(); ++i) {
            present = present || names[i] == name;
            scratch.SetAxis(names[i], axes[i]);
        }
        if (!present) {
            scratch.CreateAxis(imageAxis, name, text);
        }
    });
    if (!parsed) {
        return AC_RESULT_FILE_CORRUPT;
    }
    if (present) {
        alreadyThere = true;
        return AC_RESULT_INVALID_PARAM;
    }
    return UpdateSectionDataInImageSetMetaInfo(area, text.c_str(), section);
}

}  // namespace

AC_Result AddAreaPropertyByDom(tagAREA_HANDLE* area, const std::wstring& key, const AC_PARAM* params,
                               AC_HPROPERTY* handle, bool& alreadyThere)
{
    const NOXL_SectionType section = GetSectionType(key);
    std::string text;
    if (const AC_Result read = ReadEditableSectionText(area, section, text); read != AC_RESULT_SUCCESS) {
        return read;
    }
    const bool channel = key == kImageChannelKey || key == kAcquisitionChannelKey;
    const bool axis = key == kImageAxisKey || key == kAcquisitionAxisKey;
    if (channel || axis) {
        std::string idOrName;
        if (!FirstParameterValue(params, idOrName)) {
            return AC_RESULT_INVALID_PARAM;  // nothing to name the new element by
        }
        const AC_Result added = channel ? AddXmlChannelInfo(area, text, key, idOrName, section, alreadyThere)
                                        : AddXmlAxisInfo(text, key, idOrName, area, section, alreadyThere);
        if (added != AC_RESULT_SUCCESS) {
            return added;
        }
    }
    // A LUT entry is made when its table is first set; the section stays.
    area->bproperty_added = key != kLutKey;
    return _AC_GetAreaProperty(area, key.c_str(), params, handle);
}
