#pragma once
// Image-side edits mirrored to their "Acquisition" counterparts before they
// run, and the look-up-table splice of LUT section edits.
#include <map>
#include <memory>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// The image-side keys whose edits are mirrored, whatever the action.
bool IsNeedSyncImageInfoAndAcquisition(const std::wstring& key, const wchar_t* action);
// Mirrors one edit of key to its acquisition counterpart first; 0 or the
// mirrored edit's failure (nothing rolled back).
AC_Result SyncImageInfoAndAcquisition(tagAREA_HANDLE* area, const std::wstring& key, const std::wstring& name,
                                      const wchar_t* action, const AC_PARAM* params, const AC_VALUE* values,
                                      int count);
// Mirrors a new image size to the channels' acquisition image sizes.
AC_Result SyncImageInfoAndAcquisitionForChannelImageSize(tagAREA_HANDLE* area, const AC_VALUE* values);

// A parameter list over the request map: the elements point at the map's
// key and value texts in key order (no copies), valid while the map lives.
AC_PARAM* GetAcParam(const std::map<std::wstring, std::wstring>& request);
void DeleteAcParam(AC_PARAM* params);
using AcParamList = std::unique_ptr<AC_PARAM, decltype(&DeleteAcParam)>;

// A new LUT section body (delete[]) with the channel's entry holding xml;
// null when the body has no entry for the channel. newSize receives its size.
unsigned char* AC_UpdateLutSection(const unsigned char* body, int size, const wchar_t* channelId, const char* xml,
                                   int xmlLength, int& newSize);
