#pragma once
// The pyramid companion of a Nox file, under either of its two names:
// "a.nox.hdf5" (the one pyramid mode writes) or "a.hdf5" (recognised as a
// member of a file set).
#include <string>

// The extension of path: the text from its last "." on, dot included;
// empty without ".".
std::wstring DottedExtension(const std::wstring& path);
// The text after the last "."; empty without ".".
std::wstring ExtensionOf(const std::wstring& path);

// True when the file opens for reading.
bool IsExist(const std::wstring& path);
// path ends in exactly ".nox" and path + ".hdf5" opens for reading.
bool IsNOX_HDF5(const std::wstring& path);
// path ends in exactly ".nox" and path with ".nox" replaced by ".hdf5" opens
// for reading.
bool IsMAP_NOX_HDF5(const std::wstring& path);

// The two companion names of a Nox path.
std::wstring NoxHdf5Name(const std::wstring& path);
std::wstring MapNoxHdf5Name(const std::wstring& path);
