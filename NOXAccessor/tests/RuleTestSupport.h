#pragma once
// Property-rule tests: rule files in a folder named by NOXAccessor.ini
// beside the (private copy of the) library, and registered areas over image
// sets written by the image-set builder, in any open mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommonDefinitions/Namespaces.h"
#include "tests/support/PrivateInstall.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/Rules/RuleFolder.h"
#include "NOXAccessor/tests/ParamList.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "tests/support/IniFile.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace vordal::test {

// One result element of a rule: its key and the XPath of its string value.
using RuleElement = std::pair<std::string, std::string>;

// A "Get" rule answering one string value per element.
inline std::string RuleText(const std::vector<RuleElement>& elements)
{
    std::string text = std::string(
                           "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                           "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:external='") +
                       kXsltExtensionNamespace +
                       "'><xsl:output method='xml' encoding='UTF-8'/><xsl:template match='/'><Result>";
    for (const auto& [key, xpath] : elements) {
        text += "<element key='" + key +
                "'><value xsi:type='StringValue'><xsl:attribute name='value'><xsl:value-of select=\"" + xpath +
                "\"/></xsl:attribute></value></element>";
    }
    return text + "</Result></xsl:template></xsl:stylesheet>";
}

// The request parameter of that name as the rule sees it.
inline std::string Parameter(const std::string& name)
{
    return "external:GetAdditionalInformation('" + name + "')";
}

// What the source is (its root element, the first "data" text) and the two
// request parameters the tests pass.
inline std::string EchoRule()
{
    return RuleText({{"root", "local-name(/*)"},
                     {"data", "string((//*[local-name()='data'])[1])"},
                     {"channelId", Parameter("channelId")},
                     {"planeName", Parameter("planeName")}});
}

// A folder of rule files named by NOXAccessor.ini in the install folder.
class RuleFolderInstall {
public:
    explicit RuleFolderInstall(const std::string& folderName = "rules") : m_folder(m_root / folderName)
    {
        std::filesystem::create_directories(m_folder);
        WriteIni(m_folder);
    }
    ~RuleFolderInstall() { std::filesystem::remove(IniPath()); }
    RuleFolderInstall(const RuleFolderInstall&) = delete;
    RuleFolderInstall& operator=(const RuleFolderInstall&) = delete;

    static std::filesystem::path IniPath() { return InstallFolder() / Utf16ToUtf8(nox::kRuleFolderIniName); }
    static void WriteIni(const std::filesystem::path& folder)
    {
        WriteIniFile(IniPath(), L"[Rules]\r\nfolder=" + Utf8ToUtf16(folder.string()) + L"\r\n");
    }

    const std::filesystem::path& folder() const { return m_folder; }
    void Add(const std::string& fileName, const std::string& text) const { WriteFile(m_folder / fileName, text); }

private:
    TempDir m_root;
    std::filesystem::path m_folder;
};

// A connection of the accessor for one scope: section bodies are delivered
// through the converters, which run while connected.
class AccessorConnection {
public:
    AccessorConnection() { EXPECT_EQ(_AC_Connect(), AC_RESULT_SUCCESS); }
    ~AccessorConnection() { _AC_Disconnect(); }
    AccessorConnection(const AccessorConnection&) = delete;
    AccessorConnection& operator=(const AccessorConnection&) = delete;
};

// A registered area over a written image set, linked to a file record of
// the open mode as the accessor links them: the file's reader, its
// image-properties text, its size and, for read-write opens, editable
// copies of the sections of the last unit. The accessor stays connected
// while the area lives.
class ImageSetArea {
public:
    ImageSetArea(const NoxImageSetSpec& spec, int openMode, uint32_t dataMode = 0)
    {
        const std::filesystem::path path = m_dir / "image.nox";
        WriteImageSet(path, spec);
        m_reader = std::make_unique<OpenedReader>(path);
        EXPECT_EQ(m_reader->result(), NOXL_RESULT_SUCCESS);
        m_file.nopen_mode = openMode;
        m_file.ndata_mode = dataMode;
        m_file.bread_write = (openMode & AC_OM_READ_WRITE) != 0;
        m_group.pfile_handle = &m_file;
        m_area->pgroup_handle = &m_group;
        m_area->pfile_info = m_reader->get();
        uint64_t size = 0;
        unsigned char* body = AC_GetSectionBody(m_reader->get(), NOXL_SECTION_IMAGE_PROPERTIES, &size);
        EXPECT_TRUE(body != nullptr && size >= 4);
        m_area->pimage_properties_xml = reinterpret_cast<char*>(body + 4);
        m_size.nType = AC_VT_POINT;
        m_size.value.point = {static_cast<int>(spec.width), static_cast<int>(spec.height)};
        m_area->pimage_size = &m_size;
        if (m_file.bread_write) {
            for (int type = NOXL_SECTION_FILE_INFORMATION; type <= NOXL_SECTION_EVENT_LIST; ++type) {
                uint64_t sectionSize = 0;
                unsigned char* copy =
                    AC_GetSectionBody(m_reader->get(), static_cast<NOXL_SectionType>(type), &sectionSize);
                if (copy != nullptr) {
                    m_sections.SetSectionInfo(type, {}, {}, copy, static_cast<int>(sectionSize));
                }
            }
            m_area->pimage_set_meta_info = &m_sections;
        }
    }
    ~ImageSetArea()
    {
        DeleteSectionText(m_area->pimage_properties_xml);
        m_area->pimage_properties_xml = nullptr;
        m_area->pimage_set_meta_info = nullptr;
        m_area->pimage_size = nullptr;
    }
    ImageSetArea(const ImageSetArea&) = delete;
    ImageSetArea& operator=(const ImageSetArea&) = delete;

    AC_HAREA handle() const { return m_area.get(); }
    tagAREA_HANDLE& area() const { return *m_area.get(); }
    tagFILE_HANDLE& file() { return m_file; }
    tagGROUP_HANDLE& group() { return m_group; }
    CImageSetMetaInfo& sections() { return m_sections; }
    std::string Section(int type) const
    {
        const unsigned char* body = m_sections.GetSectionBody(type);
        return body == nullptr ? std::string()
                               : std::string(reinterpret_cast<const char*>(body),
                                             static_cast<size_t>(m_sections.GetSectionSize(type)));
    }

private:
    AccessorConnection m_connection;
    TempDir m_dir;
    std::unique_ptr<OpenedReader> m_reader;
    tagFILE_HANDLE m_file;
    tagGROUP_HANDLE m_group;
    RegisteredArea m_area;
    AC_VALUE m_size{};
    CImageSetMetaInfo m_sections;
};

// A property handle got through _AC_GetAreaProperty, released at the end.
class AreaProperty {
public:
    AreaProperty(AC_HAREA area, const wchar_t* key, const std::vector<std::pair<std::wstring, std::wstring>>& params = {})
    {
        const ParamList list(params);
        m_result = _AC_GetAreaProperty(area, key, params.empty() ? nullptr : list.get(), &m_handle);
    }
    ~AreaProperty()
    {
        if (m_result == AC_RESULT_SUCCESS) {
            _AC_ReleaseProperty(m_handle);
        }
    }
    AreaProperty(const AreaProperty&) = delete;
    AreaProperty& operator=(const AreaProperty&) = delete;

    AC_Result result() const { return m_result; }
    tagAREA_PROPERTY_HANDLE& record() const { return *static_cast<tagAREA_PROPERTY_HANDLE*>(m_handle); }
    // The first string value of a parameter; "" when there is none.
    std::wstring Text(const wchar_t* name) const
    {
        int count = 0;
        if (_AC_GetPropertyValue(m_handle, name, nullptr, 0, &count) != AC_RESULT_SUCCESS || count <= 0) {
            return L"";
        }
        std::vector<AC_VALUE> values(static_cast<size_t>(count));
        if (_AC_GetPropertyValue(m_handle, name, values.data(), count, &count) != AC_RESULT_SUCCESS ||
            values[0].nType != AC_VT_STRING || values[0].value.pszString == nullptr) {
            return L"";
        }
        return values[0].value.pszString;
    }

private:
    AC_HPROPERTY m_handle = nullptr;
    AC_Result m_result = AC_RESULT_FAILURE;
};

}  // namespace vordal::test
