/*
 * Loads a multi-area document into a model and maps its area files to numbered accessor groups.
 * Reading goes from file bytes through the namespace stylesheets to the deserialiser. Numbering
 * then walks the enabled groups: a group of plain files becomes one accessor group, and a group of
 * archives becomes one for each chosen member. The caller keeps both the model and the list of
 * archives whose folders were acquired.
 */
#include "NOXAccessor/Packing/MultiAreaGroups.h"

#include <cstdio>
#include <memory>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"

namespace {

// The namespace stylesheets, applied in this order.
constexpr const wchar_t* kNamespaceRules[] = {L"GetWEXONamespace_1", L"GetWEXONamespace_2"};
constexpr size_t kReadBlock = 65536;

struct FileCloser {
    void operator()(FILE* file) const { PAL_CloseFile(file); }
};

// Appends to text, so the caller passes an empty string. fread returns 0 both at the end and on an
// error, and ferror tells the two apart; on an error the part already read stays in text.
bool ReadWholeFile(const std::wstring& path, std::string& text)
{
    const std::unique_ptr<FILE, FileCloser> file(PAL_OpenFile(path.c_str(), L"rb"));
    if (!file) {
        return false;
    }
    char block[kReadBlock];
    size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, file.get())) > 0) {
        text.append(block, read);
    }
    return std::ferror(file.get()) == 0;
}

void LogNoAreas() { VLOG("Error: m_Arealist == NULL || m_Arealist->GetCount() <= 0"); }

}  // namespace

MultiAreaRead ReadMultiAreaDocument(const std::wstring& path, std::unique_ptr<CWexoProperties>& model)
{
    std::string text;
    if (!ReadWholeFile(path, text)) {
        return MultiAreaRead::kNotOpened;
    }
    for (const wchar_t* rule : kNamespaceRules) {
        std::string updated;
        if (TransformXML(text.c_str(), rule, updated) != AC_RESULT_SUCCESS) {
            return MultiAreaRead::kNotDeserialised;
        }
        // The second stylesheet works on the output of the first, so the order of kNamespaceRules
        // matters.
        text = std::move(updated);
    }
    XMLDeserializer deserializer;
    // model takes ownership of the new tree and drops the one it held, even when the result is
    // null. The earlier error returns leave model as it was.
    model.reset(deserializer.DeserializeImageProperties(reinterpret_cast<unsigned char*>(text.data())));
    return model ? MultiAreaRead::kRead : MultiAreaRead::kNotDeserialised;
}

CWexoGroup* WexoGroupAt(CWexoProperties& model, int index)
{
    // The cast is unchecked and relies on the group list holding CWexoGroup objects, as the member
    // declared in CWexoProperties does.
    return static_cast<CWexoGroup*>(model.getGroupList().GetAt(index));
}

CWexoAreaId* WexoAreaAt(CWexoGroup& group, int index)
{
    return static_cast<CWexoAreaId*>(group.getAreaIdList().GetAt(index));
}

// "/data/a.tav2info" gives "/data". "/a.tav2info" gives an empty string, which still works because
// GetAreaFileFullPath adds the "/" itself.
std::wstring MultiAreaFolder(const std::wstring& documentPath)
{
    const size_t slash = documentPath.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring(L".") : documentPath.substr(0, slash);
}

std::wstring GetAreaFileFullPath(CObjectList& areas, int i, const std::wstring& folder)
{
    return folder + L"/" + static_cast<CWexoAreaId*>(areas.GetAt(i))->getImage();
}

// Disabled groups are checked too, although NumberGroups skips them.
std::wstring FindUnsafeAreaImage(CWexoProperties& model)
{
    CObjectList& groups = model.getGroupList();
    for (int g = 0; g < groups.GetCount(); ++g) {
        CWexoGroup& group = *WexoGroupAt(model, g);
        for (int a = 0; a < group.getNumOfAreas(); ++a) {
            const std::wstring& image = WexoAreaAt(group, a)->getImage();
            if (!IsSafeAreaImageName(image)) {
                VLOGW(L"area image name leaves the document's folder: '%s'", image.c_str());
                return image;
            }
        }
    }
    return std::wstring();
}

namespace {

// In a key, w is the position in the model's list, counting disabled groups, and g is the accessor
// group number, which does not count them. Take a plain group, a disabled one and an archive group
// with three chosen members: area 0 gets the keys 0_0_0, 2_1_0, 2_2_0 and 2_3_0, and the result is
// 4.
uint32_t NumberGroups(CWexoProperties& model, const std::wstring& folder,
                      std::map<std::wstring, std::wstring>& members, std::vector<std::wstring>& unpacked)
{
    CObjectList& groups = model.getGroupList();
    if (groups.GetCount() <= 0) {
        VLOG("Error: groupList->GetCount() <= 0");
        return 0;
    }
    int g = 0;
    for (int w = 0; w < groups.GetCount(); ++w) {
        CWexoGroup& group = *WexoGroupAt(model, w);
        if (!group.IsEnabled()) {
            continue;
        }
        CObjectList& areas = group.getAreaIdList();
        if (areas.GetCount() <= 0) {
            LogNoAreas();
            return 0;
        }
        // The first area decides for the whole group whether its files are treated as archives.
        if (!IsPnox(GetAreaFileFullPath(areas, 0, folder))) {
            for (int a = 0; a < areas.GetCount(); ++a) {
                members[GetGroupAndAreaNoString(w, g, a)] = GetAreaFileFullPath(areas, a, folder);
            }
            ++g;
            continue;
        }
        size_t lastCount = 0;
        for (int a = 0; a < areas.GetCount(); ++a) {
            const std::wstring archive = GetAreaFileFullPath(areas, a, folder);
            const auto listed = GetPackedContents(archive);
            if (!listed) {
                std::puts("GetPackedContents is null.");
                return 0;
            }
            const std::vector<std::wstring> chosen = ChooseNoxMembers(*listed);
            std::wstring unpackedFolder;
            if (AcquireUnpackedFolder(archive, unpackedFolder) != AC_RESULT_SUCCESS) {
                VLOGW(L"cannot unpack area archive '%s'", archive.c_str());
                return 0;
            }
            // Recorded as soon as the folder is acquired, so the caller still knows of this use if
            // a later archive fails.
            unpacked.push_back(archive);
            for (size_t k = 0; k < chosen.size(); ++k) {
                // Member k of each archive goes to accessor group g + k, so the members at the
                // same position across the areas form one group.
                members[GetGroupAndAreaNoString(w, g + static_cast<int>(k), a)] = unpackedFolder + L"/" + chosen[k];
            }
            lastCount = chosen.size();
        }
        // The count from the last area moves the numbering on; the archives of one group are
        // expected to give equally many members.
        g += static_cast<int>(lastCount);
    }
    return static_cast<uint32_t>(g);
}

}  // namespace

uint32_t GetNumOfGroupTav2infoPnox(CWexoProperties& model, const std::wstring& folder,
                                   std::map<std::wstring, std::wstring>& members,
                                   std::vector<std::wstring>& unpacked)
{
    const uint32_t count = NumberGroups(model, folder, members, unpacked);
    if (count == 0) {
        // No group can be had: no key may name one.
        members.clear();
    }
    return count;
}
