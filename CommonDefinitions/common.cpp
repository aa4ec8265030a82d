/*
 * Supplies the host byte order and unswapped, typed integer reads out of raw buffers.
 * CMN_GetBinData takes its copy length from CMN_sizeof, which ends the process on an unlisted type
 * before the result is touched. CMN_BYTEORDER is initialised by calling CMN_GetSystemByteOrder, so
 * loading the library already writes the log record.
 */
#include "CommonDefinitions/common.h"

#include <cstring>

#include "CommonUtil/Logging.h"

// Created when the library loads, in this order.
CMyMutex g_XalanInitMutex;
int32_t CMN_BYTEORDER = CMN_GetSystemByteOrder();

namespace {

constexpr int32_t kLittleEndian = 0;

}  // namespace

int32_t CMN_GetSystemByteOrder(void)
{
    PAL_PutLogInfo(PAL_LOGINFO_SYSINFO, L"SYSTEM BYTE ORDER IS LITTLE ENDIAN", VORDAL_WFILE, __LINE__);
    return kLittleEndian;
}

int CMN_sizeof(CMN_ValueType type)
{
    switch (type) {
    case CMN_VALUE_TYPE_INT16:
        return sizeof(int16_t);
    case CMN_VALUE_TYPE_INT32:
        return sizeof(int32_t);
    case CMN_VALUE_TYPE_INT64:
        return sizeof(int64_t);
    }
    VLOG("TODO");
    VLOG("abort() called.");
    oldAbortCommonUtil();
}

int CMN_GetBinData(const void* buffer, int offset, CMN_ValueType type, CMN_VALUE* value)
{
    constexpr int kFailed = 1;
    if (buffer == nullptr || value == nullptr || offset < 0) {
        return kFailed;
    }
    const auto* source = static_cast<const unsigned char*>(buffer) + offset;
    const size_t size = static_cast<size_t>(CMN_sizeof(type));
    value->type = type;
    switch (type) {
    case CMN_VALUE_TYPE_INT16:
        // memcpy is used because buffer + offset need not be aligned for the integer; reading
        // through a cast pointer would be undefined.
        std::memcpy(&value->value16, source, size);
        break;
    case CMN_VALUE_TYPE_INT32:
        std::memcpy(&value->value32, source, size);
        break;
    case CMN_VALUE_TYPE_INT64:
        std::memcpy(&value->value64, source, size);
        break;
    }
    return 0;
}
