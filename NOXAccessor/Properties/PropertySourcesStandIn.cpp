// Stand-ins for the sources whose issues have not landed: the metadata-model
// value reader answers "unsupported operation" and writes nothing, the model
// gate leaves every key to its rule, and no reference-image XML is merged.
// Each goes when its real implementation lands.
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Properties/PropertySources.h"

AC_Result GetPropertyValueUsingDOM(tagAREA_PROPERTY_HANDLE* /*handle*/, const wchar_t* /*name*/,
                                   AC_VALUE* /*values*/, int /*capacity*/, int* /*needed*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

AC_Result GetAreaPropertyHandleUsingDOM(const wchar_t* /*key*/, const std::wstring& /*paramName*/,
                                        const tagImagePropertyAdditionalInfo& /*request*/, CTnsResult* /*result*/,
                                        tagAREA_HANDLE* /*area*/, AC_HPROPERTY* /*handle*/)
{
    return AC_RESULT_PROPERTY_NOT_FOUND;
}

int AC_GetRefrenceXML(const unsigned char* /*body*/, int /*bodySize*/, char** text, int* /*length*/,
                      void* /*handle*/)
{
    if (text != nullptr) {
        *text = nullptr;
    }
    return 0;
}

// No intermediate files are made yet; the handle's entry is dropped.
int AC_DeleteIntermediateReferenceXmls(void* handle)
{
    g_vIntermediateRefXmlFileMap.Erase(handle);
    return 0;
}
