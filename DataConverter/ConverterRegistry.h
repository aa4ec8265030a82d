#pragma once
// Process-wide state of the converter framework.
#include <string>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "DataConverter/DataConverter.h"

// Registered converters by name; owns every definition in it.
extern CMN_CGlobalContainerMap<std::wstring, CVT_CONVERTER_INFO> DC_RegisteryGCMap;
// Converter handles handed out and not yet released.
extern CMN_CGlobalContainerVector<void*> g_ActiveDataConverterGCVect;
// Converter plug-in libraries loaded by CVT_Initialize.
extern CMN_CGlobalContainerVector<void*> g_DCActiveLoadLibraryGCVect;

namespace vordal::cvt {

// Appends a definition to the chain registered under its name, or starts a
// new converter of that name.
void RegisterDefinition(const CVT_CONVERTER_DEF& definition);

// Loads the plug-ins found through DataConverter.ini beside the library.
void LoadConverterPlugins();

}  // namespace vordal::cvt
