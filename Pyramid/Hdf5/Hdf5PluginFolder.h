#pragma once
// The folder of the system's HDF5 filter plug-ins: the core library's folder
// followed by "/" and the [image_plugin] SubFolderName of AccessorManager.ini
// there ("plugin" by default).
#include <string>

namespace vordal::pyramid {

// Computed once per process; empty when the library folder cannot be had.
std::wstring PluginFolderPath();

// Puts folder at the front of HDF5's plug-in search path unless it is there
// already. A folder that does not exist is left out: HDF5 stops searching at
// a missing folder, and every filter behind it would be lost.
void PutPluginFolderFirst(const std::wstring& folder);

}  // namespace vordal::pyramid
