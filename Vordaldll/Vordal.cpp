// The whole-library calls, the life of public handles, and the calls that
// take no public handle.
#include "Vordaldll/Vordal.h"

#include <memory>
#include <new>

#include "Accessor/Accessor.h"
#include "AccessorManager/AccessorManager.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "Vordaldll/PublicHandles.h"

using vordal::api::Guarded;
using vordal::api::Preset;

namespace {

using GetManagedAccessor = ACM_Result (*)(const wchar_t*, AC_ACCESSOR**);

// A new public handle for an accessor from the manager.
int NewPublicHandle(GetManagedAccessor getAccessor, const wchar_t* fileName, VORDA_HANDLE* phAccessor)
{
    Preset(phAccessor, nullptr);
    if (fileName == nullptr || phAccessor == nullptr) {
        return VORDA_RESULT_INVALID_PARAM;
    }
    AC_ACCESSOR* accessor = nullptr;
    const ACM_Result result = getAccessor(fileName, &accessor);
    if (result != ACM_RESULT_SUCCESS) {
        return GetVORDAReturnCodeFromACM(result);
    }
    std::unique_ptr<VORDA_Info> info(new (std::nothrow) VORDA_Info());
    if (!info) {
        AC_DisposeAccessor(accessor);
        return VORDA_RESULT_ALLOCATION_FAILED;
    }
    info->pAccessor = accessor;
    vordal::api::AddPublicHandle(info.get());
    *phAccessor = info.release();
    return VORDA_RESULT_SUCCESS;
}

// Disposes of the record's accessor and frees the record.
ACM_Result EndPublicHandle(VORDA_Info* info)
{
    const ACM_Result result = ACM_ReleaseAccessor(info);
    delete info;
    return result;
}

// A public handle used for one query without a handle of the host's:
// connected while the query runs, released on every way out.
class TemporaryHandle {
public:
    ~TemporaryHandle()
    {
        if (handle_ != nullptr) {
            ReleaseAccessor(&handle_);
        }
    }
    VORDA_HANDLE* Out() { return &handle_; }
    VORDA_HANDLE Get() const { return handle_; }
    AC_ACCESSOR* Accessor() const { return vordal::api::GetVordaInfoFromHandle(handle_)->pAccessor; }
    // Releases now, reporting the result; the handle is gone either way.
    int Release()
    {
        const int result = ReleaseAccessor(&handle_);
        handle_ = nullptr;
        return result;
    }

private:
    VORDA_HANDLE handle_ = nullptr;
};

// Runs query on an accessor for fileName: get, connect, query, disconnect,
// release. A failure of a step before the query is returned as it is.
template <typename Query>
int WithTemporaryAccessor(const vordal::api::CallSite& where, const wchar_t* fileName, Query query)
{
    if (fileName == nullptr) {
        return VORDA_RESULT_INVALID_PARAM;
    }
    return Guarded(where, [&]() -> int {
        TemporaryHandle handle;
        const int got = GetAccessorEx(fileName, handle.Out());
        if (got != VORDA_RESULT_SUCCESS) {
            return got;
        }
        const int connected = Connect(handle.Get());
        if (connected != VORDA_RESULT_SUCCESS) {
            return connected;
        }
        const AC_Result queried = query(handle.Accessor());
        const int disconnected = Disconnect(handle.Get());
        if (disconnected != VORDA_RESULT_SUCCESS) {
            return disconnected;
        }
        const int released = handle.Release();
        if (released != VORDA_RESULT_SUCCESS) {
            return released;
        }
        return GetVORDAReturnCodeFromACC(queried);
    });
}

}  // namespace

int Initialize(void)
{
    // A broken AccessorManager.ini or plug-in fails the start like any other
    // failure of the manager; no exception leaves.
    const int result = Guarded(VORDA_WHERE, []() -> int {
        return ACM_Initialize() == ACM_RESULT_SUCCESS ? VORDA_RESULT_SUCCESS : VORDA_RESULT_ILLEGAL_STATE;
    });
    if (result == VORDA_RESULT_SUCCESS) {
        return VORDA_RESULT_SUCCESS;
    }
    // A failed start leaves nothing registered or loaded behind, so a host
    // that does not call Terminate after it loses nothing.
    Guarded(VORDA_WHERE, [] { return GetVORDAReturnCodeFromACM(ACM_Terminate()); });
    return VORDA_RESULT_ILLEGAL_STATE;
}

int Terminate(void)
{
    return Guarded(VORDA_WHERE, []() -> int {
        const ACM_Result result = ACM_Terminate();
        for (VORDA_Info* info : vordal::api::TakeAllPublicHandles()) {
            EndPublicHandle(info);
        }
        vordal::api::CompactPublicHandles();
        PAL_ReleaseDataCodec();
        return GetVORDAReturnCodeFromACM(result);
    });
}

int GetAccessor(const wchar_t* fileName, VORDA_HANDLE* phAccessor)
{
    return Guarded(VORDA_WHERE, [&] { return NewPublicHandle(ACM_GetAccessor, fileName, phAccessor); });
}

int GetAccessorEx(const wchar_t* fileName, VORDA_HANDLE* phAccessor)
{
    return Guarded(VORDA_WHERE, [&] { return NewPublicHandle(ACM_GetAccessorEx, fileName, phAccessor); });
}

int GetNetworkAccessor(const wchar_t* fileName, VORDA_HANDLE* phAccessor)
{
    Preset(phAccessor, nullptr);
    if (fileName == nullptr) {
        return VORDA_RESULT_INVALID_PARAM;
    }
    return Guarded(VORDA_WHERE, [&]() -> int {
        const int result = GetAccessor(fileName, phAccessor);
        if (result != VORDA_RESULT_SUCCESS) {
            return result;
        }
        // Switched right after creation, before anyone else can use it.
        vordal::api::GetVordaInfoFromHandle(*phAccessor)->pAccessor->bNetworkMode = true;
        return VORDA_RESULT_SUCCESS;
    });
}

int ReleaseAccessor(VORDA_HANDLE* phAccessor)
{
    return Guarded(VORDA_WHERE, [&]() -> int {
        VORDA_Info* info = phAccessor != nullptr ? vordal::api::GetVordaInfoFromHandle(*phAccessor) : nullptr;
        // Removing is the test that counts: of two threads releasing one
        // handle, only one gets past it.
        if (info == nullptr || !vordal::api::RemovePublicHandle(info)) {
            vordal::api::CompactPublicHandles();
            return VORDA_RESULT_INVALID_PARAM;
        }
        return GetVORDAReturnCodeFromACM(EndPublicHandle(info));
    });
}

int GetNumOfFiles(const wchar_t* fileName, uint32_t* pnNumOfFiles)
{
    return WithTemporaryAccessor(VORDA_WHERE, fileName, [&](AC_ACCESSOR* accessor) {
        return AC_GetNumOfFiles(accessor, fileName, pnNumOfFiles);
    });
}

int GetFileName(const wchar_t* fileName, uint32_t unitNumber, wchar_t* pszUnitFileName, uint32_t* pnSize)
{
    return WithTemporaryAccessor(VORDA_WHERE, fileName, [&](AC_ACCESSOR* accessor) {
        return AC_GetFileName(accessor, fileName, unitNumber, pszUnitFileName, pnSize);
    });
}

int GetFileId(const wchar_t* /*fileName*/, wchar_t* /*pszFileId*/)
{
    return VORDA_RESULT_UNSUPPORTED_OPERATION;
}

int AddFileProperty(VORDA_HANDLE /*hAccessor*/, AC_HFILE /*hFile*/, const wchar_t* /*propertySetKey*/,
                    VORDA_PARAM* /*pParam*/, AC_HPROPERTY* phProperty)
{
    Preset(phProperty, nullptr);
    return VORDA_RESULT_UNSUPPORTED_OPERATION;
}

int AddGroupProperty(VORDA_HANDLE /*hAccessor*/, AC_HGROUP /*hGroup*/, const wchar_t* /*propertySetKey*/,
                     VORDA_PARAM* /*pParam*/, AC_HPROPERTY* phProperty)
{
    Preset(phProperty, nullptr);
    return VORDA_RESULT_UNSUPPORTED_OPERATION;
}
