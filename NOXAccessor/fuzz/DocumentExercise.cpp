/*
 * Feeds arbitrary bytes to the accessor's XML readers and aborts the process when an object read
 * breaks a rule; text that a reader refuses just ends the run. A multi-area document is walked as
 * given, passed through both namespace stylesheets, walked again and then has its groups numbered.
 * SetUpDocumentReading has to run before the other entry points, since they need the XML libraries
 * and the embedded stylesheets.
 */
#include "NOXAccessor/fuzz/DocumentExercise.h"

#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/RegionTypes.h"
#include "NOXAccessor/MultiArea/MarkerRegionInfo.h"
#include "NOXAccessor/MultiArea/WexoAreaId.h"
#include "NOXAccessor/MultiArea/WexoGroup.h"
#include "NOXAccessor/Packing/MultiAreaGroups.h"
#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/Properties/ParsedSections.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace vordal::fuzz {

namespace {

// The namespace stylesheets, applied in this order.
constexpr const wchar_t* kNamespaceSheets[] = {L"GetWEXONamespace_1", L"GetWEXONamespace_2"};

// Unlike assert, this stays active in every build. Several callers do their real work inside the
// condition, so it must be evaluated even in release builds.
void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::string EmbeddedText(const wchar_t* name)
{
    int module = 0;
    unsigned int size = 0;
    // The first call passes no buffer and only learns the size; the second fills a buffer of
    // exactly that size.
    Check(PAL_GetResource(&module, name, nullptr, 0, &size) == PAL_RESULT_SUCCESS);
    std::string text(size, '\0');
    Check(PAL_GetResource(&module, name, reinterpret_cast<BYTE*>(text.data()), size, &size) == PAL_RESULT_SUCCESS);
    return text;
}

// Asked for on every input: the cache may have been emptied in between
// (the tests do), so only the text is kept here.
const XalanCompiledStylesheet* CompiledSheet(const wchar_t* name)
{
    static std::map<std::wstring, std::string> texts;
    auto found = texts.find(name);
    if (found == texts.end()) {
        found = texts.emplace(name, EmbeddedText(name)).first;
    }
    // The text is handed over again on each call, so an emptied cache can compile the sheet anew.
    // The map keeps its strings in place, so c_str() stays valid as other sheets are added.
    const XalanCompiledStylesheet* compiled = nullptr;
    Check(GetCompiledXSLT(name, found->second.c_str(), compiled) && compiled != nullptr);
    return compiled;
}

// Takes a copy because the deserializer wants a writable buffer, and the caller still needs the
// unchanged text for the stylesheets. No length is passed along, so the string's closing zero has
// to mark the end.
void WalkMultiArea(std::string text)
{
    XMLDeserializer deserializer;
    const std::unique_ptr<CWexoProperties> root(
        deserializer.DeserializeImageProperties(reinterpret_cast<unsigned char*>(text.data())));
    if (!root) {
        return;
    }
    // Results of the bare getter calls are dropped: the calls exist to make the stored values be
    // read, so that a bad object shows itself here.
    root->getVersion();
    root->getStage().getOverlap();
    CObjectList& groups = root->getGroupList();
    // The count kept in the root must equal the groups actually held. NumberGroups later uses that
    // same count as its upper bound.
    Check(groups.GetCount() == root->getElement());
    for (int g = 0; g < groups.GetCount(); ++g) {
        auto& group = *static_cast<CWexoGroup*>(groups.GetAt(g));
        group.getObjectId();
        group.getRegionInfo();
        CObjectList& areas = group.getAreaIdList();
        Check(areas.GetCount() == group.getNumOfAreas());
        for (int a = 0; a < areas.GetCount(); ++a) {
            Check(areas.GetAt(a) != nullptr);
        }
    }
}

// What the accessor does with a model when it opens the document: the
// area file names are checked, and only a document whose names stay in
// its folder gets its groups numbered; every key then names a group below
// the count and an area of its document group.
void NumberGroups(const std::filesystem::path& folder, std::string text)
{
    XMLDeserializer deserializer;
    const std::unique_ptr<CWexoProperties> root(
        deserializer.DeserializeImageProperties(reinterpret_cast<unsigned char*>(text.data())));
    if (!root || !FindUnsafeAreaImage(*root).empty()) {
        return;
    }
    std::map<std::wstring, std::wstring> members;
    std::vector<std::wstring> unpacked;
    // Returns the number of groups and fills two containers: members, from key to path, and the
    // folders that were unpacked on the way and have to be cleared below.
    const uint32_t count = GetNumOfGroupTav2infoPnox(*root, Utf8ToUtf16(folder.string()), members, unpacked);
    for (const auto& [key, path] : members) {
        const int wexo = GetWexoGroupNoFromKey(key);
        const int group = GetPnoxGroupNoFromKey(key);
        const int area = getAreaNoFromKey(key);
        Check(wexo >= 0 && wexo < root->getElement());
        // The sign is tested before the cast, because -1 would turn into 4294967295.
        Check(group >= 0 && static_cast<uint32_t>(group) < count);
        // Depends on the wexo check two lines up: the index has to be in range before the group is
        // fetched with it.
        Check(area >= 0 && area < WexoGroupAt(*root, wexo)->getNumOfAreas());
        // The reverse lookup must work too: a group number taken from a key has to lead back to a
        // document group.
        Check(GetWexoGroupNo(members, group) >= 0);
    }
    for (const std::wstring& archive : unpacked) {
        // The use of the folder is given up before the folder is deleted; keep this order.
        ReleaseFolderUse(archive);
        DeleteTempFolder(archive);
    }
}

// The text after one namespace stylesheet; false when it does not parse
// or the run fails.
bool UpdateNamespaces(const std::string& text, const XalanCompiledStylesheet& sheet, std::string& updated)
{
    XalanTransformer transformer;
    try {
        // Built inside the try block because reading the text can already throw. It is declared
        // after the transformer it refers to and so is destroyed before it.
        const vordal::xml::XalanInputDocument input(transformer, text);
        return vordal::xml::TransformToUtf8(transformer, input.source(), sheet, updated);
    } catch (const xercesc::SAXException&) {
        return false;
    } catch (const xercesc::XMLException&) {
        return false;
    }
}

}  // namespace

// The order matters: Xalan is built on Xerces, whose platform must be initialised first.
void SetUpDocumentReading()
{
    InitResources();
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
}

void ExerciseMultiAreaDocument(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    WalkMultiArea(text);
    for (const wchar_t* name : kNamespaceSheets) {
        std::string updated;
        // A failed sheet ends the exercise, so the second walk and the numbering see only text
        // that passed both sheets. The output of the first sheet is the input of the second.
        if (!UpdateNamespaces(text, *CompiledSheet(name), updated)) {
            return;
        }
        text = std::move(updated);
    }
    WalkMultiArea(text);
    NumberGroups(folder, text);
}

void ExerciseRuleResultDocument(const std::filesystem::path& /*folder*/, const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    XMLDeserializer deserializer;
    const std::unique_ptr<CTnsResult> result(
        deserializer.DeserializeTnsResultProperties(reinterpret_cast<unsigned char*>(text.data())));
    if (!result) {
        return;
    }
    CObjectList& elements = result->getTnsElementList();
    for (int e = 0; e < elements.GetCount(); ++e) {
        // The list hands out untyped objects, so the cast relies on the reader having stored
        // nothing but elements here, and nothing but values in the inner list.
        auto& element = *static_cast<CTnsElement*>(elements.GetAt(e));
        element.getKey();
        CObjectList& values = element.getTnsValueList();
        for (int v = 0; v < values.GetCount(); ++v) {
            const auto& value = *static_cast<CTnsValue*>(values.GetAt(v));
            value.getValue();
            value.getXsiType();
        }
    }
}

void ExerciseRegionDocument(const std::filesystem::path& /*folder*/, const uint8_t* data, size_t size)
{
    // The section is parsed from a view with its length, so zero bytes inside the input do not cut
    // it short.
    const std::shared_ptr<const ParsedSection> parsed =
        ParsedSection::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsed == nullptr) {
        return;
    }
    // Ids as text, as numbers written otherwise, and of no region.
    const std::vector<std::wstring> ids = {L"1", L"01", L" 2 ", L"2.0", L"-1", L"a", L"", L"NaN", L"99999999999"};
    // An answer must use the spelling that was asked for: a region found through "01" may come
    // back as "01", but not under an id missing from the list. Ids without a region may be left
    // out.
    for (const auto& entry : ImagingRegionTypes(parsed->document(), ids)) {
        Check(std::find(ids.begin(), ids.end(), entry.first) != ids.end());
    }
}

}  // namespace vordal::fuzz
