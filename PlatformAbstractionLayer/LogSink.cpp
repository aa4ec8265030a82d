#include "PlatformAbstractionLayer/PAL.h"

namespace {

// The sink of this system records nothing.
void PutLog(int /*nId*/, const wchar_t* /*msg*/, const wchar_t* /*fileName*/, long /*nLine*/, int /*nLogType*/) {}

constexpr int kLogTypeError = 0;
constexpr int kLogTypeInfo = 1;

}  // namespace

void PAL_PutLogInfo(PAL_LogInfo nId, const wchar_t* pszValue, const wchar_t* pszFileName, long nLine)
{
    PutLog(nId, pszValue, pszFileName, nLine, kLogTypeInfo);
}

void PAL_PutLogError(PAL_LogError nId, const wchar_t* msg, const wchar_t* fileName, long nLine)
{
    PutLog(nId, msg, fileName, nLine, kLogTypeError);
}
