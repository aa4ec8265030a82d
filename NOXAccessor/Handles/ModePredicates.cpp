/*
 * Answers mode questions by following a handle's owner pointers towards its file record; a null
 * handle gives false.
 */
#include "NOXAccessor/Handles/ModePredicates.h"

bool IsWriteMode(const tagFILE_HANDLE* file)
{
    return file != nullptr && file->nopen_mode == AC_OM_WRITE;
}

bool IsWriteMode(const tagGROUP_HANDLE* group)
{
    return group != nullptr && IsWriteMode(group->pfile_handle);
}

bool IsReadMode(const tagGROUP_HANDLE* group)
{
    // Not the opposite of IsWriteMode: both are false for a group without a file.
    return group != nullptr && group->pfile_handle != nullptr && group->pfile_handle->nopen_mode == AC_OM_READ;
}

bool IsAxisUpdate(const tagAREA_HANDLE* area)
{
    return area != nullptr && area->baxis_update;
}

bool IsHdf5(const tagFILE_HANDLE* file)
{
    // Tests one bit, so other bits do not matter: 3 passes, 2 does not.
    return file != nullptr && (file->ndata_mode & kDataModePyramidCompanion) != 0;
}

bool IsHdf5(const tagIMAGE_HANDLE* image)
{
    return image != nullptr && IsHdf5(image->parea_handle);
}

bool IsHdf5(const tagAREA_PROPERTY_HANDLE* property)
{
    return property != nullptr && IsHdf5(property->parea_handle);
}
