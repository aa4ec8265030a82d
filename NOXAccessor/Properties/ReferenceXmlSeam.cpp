// The reference-image XML merge is made by the image-handle code, which has
// not landed: until then no text is merged unless a test installs a merger.
// The deletion of intermediate files drops the handle's registry entry.
#include <utility>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Properties/PropertySources.h"

namespace {

ReferenceXmlMerger& InstalledMerger()
{
    static ReferenceXmlMerger merger;
    return merger;
}

}  // namespace

ReferenceXmlMerger SetReferenceXmlMergerForTesting(ReferenceXmlMerger merger)
{
    return std::exchange(InstalledMerger(), std::move(merger));
}

int AC_GetRefrenceXML(const unsigned char* body, int bodySize, char** text, int* length, void* handle)
{
    if (text != nullptr) {
        *text = nullptr;
    }
    if (!InstalledMerger() || text == nullptr || length == nullptr) {
        return 0;
    }
    return InstalledMerger()(body, bodySize, text, length, handle);
}

// No intermediate files are made yet; the handle's entry is dropped.
int AC_DeleteIntermediateReferenceXmls(void* handle)
{
    g_vIntermediateRefXmlFileMap.Erase(handle);
    return 0;
}
