/*
 * Fills an accessor definition with the functions a plug-in library exports. A constant table
 * pairs each exported name with a small setter for one entry of the definition;
 * BindPluginEntryPoints walks that table, looks each name up in the library and hands the address
 * found to the setter. Names that cannot be resolved are collected for the caller, who decides
 * whether the library is usable.
 */
#include "AccessorManager/PluginEntryPoints.h"

#include <type_traits>

namespace vordal::acm {
namespace {

// Each instantiation stores into one member, fixed at compile time, yet all share one plain
// signature, so entries with different function types can sit in a single table.
template <auto Entry>
void Bind(AC_ACCESSOR_DEF& def, void* address)
{
    using Function = std::remove_reference_t<decltype(def.*Entry)>;
    // The function type comes from the entry, not from the library, so a table row must pair a
    // name with an entry of exactly the exported signature.
    def.*Entry = reinterpret_cast<Function>(address);
}

struct PluginEntryPoint {
    // Looked up letter for letter, so the plug-in has to export it with C linkage.
    const char* name;
    void (*bind)(AC_ACCESSOR_DEF& def, void* address);
};

// The exported names and the definition entries they fill. Four names differ
// from the built-in accessor's (GetNumOfGroups, GetNumOfLevels, GetNumOfArea,
// GetLUT) and GetImageSize fills the image-position entry.
constexpr PluginEntryPoint kPluginEntryPoints[] = {
    {"_AC_Connect", Bind<&AC_ACCESSOR_DEF::pfnConnect>},
    {"_AC_Disconnect", Bind<&AC_ACCESSOR_DEF::pfnDisconnect>},
    {"_AC_Open", Bind<&AC_ACCESSOR_DEF::pfnOpen>},
    {"_AC_GetImage", Bind<&AC_ACCESSOR_DEF::pfnGetImage>},
    {"_AC_CanAccess", Bind<&AC_ACCESSOR_DEF::pfnCanAccess>},
    {"_AC_GetNumOfGroups", Bind<&AC_ACCESSOR_DEF::pfnGetNumberOfGroup>},
    {"_AC_GetGroup", Bind<&AC_ACCESSOR_DEF::pfnGetGroup>},
    {"_AC_ReleaseGroup", Bind<&AC_ACCESSOR_DEF::pfnReleaseGroup>},
    {"_AC_GetNumOfLevels", Bind<&AC_ACCESSOR_DEF::pfnGetNumberOfLevels>},
    {"_AC_GetLevelImageSize", Bind<&AC_ACCESSOR_DEF::pfnGetLevelImageSize>},
    {"_AC_GetNumOfArea", Bind<&AC_ACCESSOR_DEF::pfnGetNumberOfArea>},
    {"_AC_GetArea", Bind<&AC_ACCESSOR_DEF::pfnGetArea>},
    {"_AC_GetAreaProperty", Bind<&AC_ACCESSOR_DEF::pfnGetAreaProperty>},
    {"_AC_GetFrameProperty", Bind<&AC_ACCESSOR_DEF::pfnGetFrameProperty>},
    {"_AC_ReleaseProperty", Bind<&AC_ACCESSOR_DEF::pfnReleaseProperty>},
    {"_AC_GetPropertyValue", Bind<&AC_ACCESSOR_DEF::pfnGetPropertyValue>},
    {"_AC_GetPropertyKeyList", Bind<&AC_ACCESSOR_DEF::pfnGetPropertyKeyList>},
    {"_AC_GetAreaPosition", Bind<&AC_ACCESSOR_DEF::pfnGetAreaPosition>},
    {"_AC_GetNextImage", Bind<&AC_ACCESSOR_DEF::pfnGetNextImage>},
    {"_AC_GetImageBody", Bind<&AC_ACCESSOR_DEF::pfnGetImageBody>},
    {"_AC_GetImageAxis", Bind<&AC_ACCESSOR_DEF::pfnGetImageAxis>},
    {"_AC_GetImageChannelId", Bind<&AC_ACCESSOR_DEF::pfnGetImageChannelId>},
    {"_AC_ReleaseImage", Bind<&AC_ACCESSOR_DEF::pfnReleaseImage>},
    {"_AC_GetAxisName", Bind<&AC_ACCESSOR_DEF::pfnGetAxisName>},
    {"_AC_GetFileVersion", Bind<&AC_ACCESSOR_DEF::pfnGetFileVersion>},
    {"_AC_GetLUT", Bind<&AC_ACCESSOR_DEF::pfnGetLut>},
    {"_AC_GetCustomData", Bind<&AC_ACCESSOR_DEF::pfnGetCustomData>},
    {"_AC_GetGroupCustomData", Bind<&AC_ACCESSOR_DEF::pfnGetGroupCustomData>},
    {"_AC_GetSupportedCustomData", Bind<&AC_ACCESSOR_DEF::pfnGetSupportedCustomData>},
    {"_AC_Close", Bind<&AC_ACCESSOR_DEF::pfnClose>},
    {"_AC_ReleaseArea", Bind<&AC_ACCESSOR_DEF::pfnReleaseArea>},
    {"_AC_GetImageSize", Bind<&AC_ACCESSOR_DEF::pfnGetImagePosition>},
    {"_AC_GetThumbnailData", Bind<&AC_ACCESSOR_DEF::pfnGetThumbnailData>},
    {"_AC_GetNumOfFiles", Bind<&AC_ACCESSOR_DEF::pfnGetNumOfFiles>},
    {"_AC_GetFileName", Bind<&AC_ACCESSOR_DEF::pfnGetFileName>},
    {"_AC_GetFileId", Bind<&AC_ACCESSOR_DEF::pfnGetFileId>},
};
// Catches a row added or dropped without adjusting the count; it does not notice a name paired
// with the wrong entry.
static_assert(std::size(kPluginEntryPoints) == AC_PLUGIN_ENTRY_POINT_COUNT);

}  // namespace

std::vector<std::string> BindPluginEntryPoints(PAL_HMODULE library, AC_ACCESSOR_DEF& def)
{
    std::vector<std::string> missing;
    for (const PluginEntryPoint& entry : kPluginEntryPoints) {
        void* const address = PAL_GetProcAddress(library, entry.name);
        if (address == nullptr) {
            // The entry keeps whatever value def had before the call.
            missing.emplace_back(entry.name);
            continue;
        }
        entry.bind(def, address);
    }
    // Empty when the library is complete; otherwise the names stand in table order.
    return missing;
}

}  // namespace vordal::acm
