// Stand-ins for the acquisition mirroring and the LUT splice: until they
// land, image-side edits are not mirrored and LUT section edits are refused
// (nothing stored).
#include "NOXAccessor/Edits/AcquisitionSync.h"

bool IsNeedSyncImageInfoAndAcquisition(const std::wstring& key, const wchar_t* /*action*/)
{
    return key == L"ChannelInfo" || key == L"AxisInfo" || key == L"EnabledChannelIdList" ||
           key == L"ImagingROIInfo" || key == L"ImagingROIList" || key == L"PixelLength";
}

AC_Result SyncImageInfoAndAcquisition(tagAREA_HANDLE* /*area*/, const std::wstring& /*key*/,
                                      const std::wstring& /*name*/, const wchar_t* /*action*/,
                                      const AC_PARAM* /*params*/, const AC_VALUE* /*values*/, int /*count*/)
{
    return AC_RESULT_SUCCESS;
}

AC_Result SyncImageInfoAndAcquisitionForChannelImageSize(tagAREA_HANDLE* /*area*/, const AC_VALUE* /*values*/)
{
    return AC_RESULT_SUCCESS;
}

unsigned char* AC_UpdateLutSection(const unsigned char* /*body*/, int /*size*/, const wchar_t* /*channelId*/,
                                   const char* /*xml*/, int /*xmlLength*/, int& /*newSize*/)
{
    return nullptr;
}
