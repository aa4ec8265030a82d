#pragma once
// Region-of-interest names: the metadata stores types such as "FreeLineROI"
// and shapes such as "Free Line"; the accessor interface names them "LINE".
#include <string>

// The interface name for a stored "type" or "shape" string of an analysis,
// imaging or stimulation ROI property; null when the key or parameter is not
// one that is mapped, or the stored name is not in the table (the caller then
// hands out the stored name). The result is a constant of the library.
const wchar_t* MapRoiNameForInterface(const std::wstring& propertyKey, const std::wstring& parameterName,
                                      const wchar_t* storedName);
