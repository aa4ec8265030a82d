#pragma once
// The public handles given to the host, and the frame every exported call
// runs in: no exception leaves the library.
#include <exception>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "CommonUtil/Logging.h"
#include "Vordaldll/Vordal.h"

namespace vordal::api {

// Where an exported call was made, for the message of a caught exception.
struct CallSite {
    const char* file;
    const char* function;
    int line;
};
#define VORDA_WHERE (vordal::api::CallSite{__FILE__, __func__, __LINE__})

// The record of a public handle given out and not yet released, else null.
VORDA_Info* GetVordaInfoFromHandle(VORDA_HANDLE handle);
// Lists a new record; it is valid from now on.
void AddPublicHandle(VORDA_Info* info);
// Unlists the record; false when it was not listed (the caller lost a race
// or the handle is stale).
bool RemovePublicHandle(VORDA_Info* info);
// Unlists every record and hands them over.
std::vector<VORDA_Info*> TakeAllPublicHandles();
// Releases the storage of an emptied list.
void CompactPublicHandles();

void LogCaughtException(const CallSite& where, const char* message);

// Runs body; an exception ends the call with VORDA_RESULT_FAILURE, a
// character-string one logged as "error: %s".
template <typename Body>
int Guarded(const CallSite& where, Body body)
{
    try {
        return body();
    } catch (const char* message) {
        LogCaughtException(where, message);
    } catch (const std::exception& error) {
        LogCaughtException(where, error.what());
    } catch (...) {
    }
    return VORDA_RESULT_FAILURE;
}

// One call on a public handle: validates the handle, runs the dispatcher call
// with the handle's accessor and maps its result.
template <typename Call>
int RunMember(const CallSite& where, VORDA_HANDLE handle, Call call)
{
    return Guarded(where, [&]() -> int {
        const VORDA_Info* info = GetVordaInfoFromHandle(handle);
        if (info == nullptr) {
            return VORDA_RESULT_INVALID_PARAM;
        }
        return GetVORDAReturnCodeFromACC(call(info->pAccessor));
    });
}

// Stores a defined value in an output before the call, so the host's variable
// is defined even when the call fails.
template <typename T, typename V>
void Preset(T* output, V value)
{
    if (output != nullptr) {
        *output = value;
    }
}

}  // namespace vordal::api
