#pragma once
// The parts of the accessor's file, group, area and image records that the
// property code reads, with the records' own field names. They stand in
// until the accessor core's full records land, which replace this header.
#include <cstdint>
#include <string>

struct tagFILE_HANDLE {
    int32_t nopen_mode = 0;   // the mode passed to open (AC_OM_*)
    uint32_t ndata_mode = 0;  // bit 0: pixels live in the HDF5 pyramid companion
};

struct tagGROUP_HANDLE {
    tagFILE_HANDLE* pfile_handle = nullptr;
};

struct tagAREA_HANDLE {
    tagGROUP_HANDLE* pgroup_handle = nullptr;
};

struct tagIMAGE_HANDLE {
    tagAREA_HANDLE* parea_handle = nullptr;
    std::wstring strframe_key;
};

// The file the area belongs to; null when the chain is incomplete.
tagFILE_HANDLE* OwningFileOf(const tagAREA_HANDLE* area);
// The owning file was opened for writing (mode 1).
bool IsWriteMode(const tagAREA_HANDLE* area);
// The owning file carries an HDF5 pyramid companion.
bool IsHdf5(const tagAREA_HANDLE* area);
