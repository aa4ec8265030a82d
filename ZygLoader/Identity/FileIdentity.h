#pragma once
// The content identity of a Zyg container: 128 lowercase hexadecimal
// digits of the SHA-512 of the size of the container and its companion
// folder, the document's persistent identifier, its creation and update
// times and the pixels of one sample image. The document is read through
// the plug-in's own entry points, as a host reads it. This build's
// _AC_GetFileId does not answer it; the identity is kept for hosts that
// compare it with identities made elsewhere.
#include <cstdint>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "CommonImageAccess/CaiToCia/EntryFrame.h"

namespace zygidentity {

// How the identity opens the container: the plug-in's _AC_Open.
using DocumentOpener = AC_Result (*)(const wchar_t* fileName, int openMode, AC_HFILE* doc);

// Characters of an identity, without its NUL.
constexpr size_t kIdentityChars = 128;

// The string values of the key, appended in order; the set is released in
// every case. A value of another type: 1; no value: 8.
AC_Result GetValue(AC_HPROPSET hProperty, const wchar_t* key, std::vector<std::wstring>& strList);
// The first "dateTime" of the "CreationDateTime" set followed by that of
// the "UpdateDateTime" set.
AC_Result GetDateTimeString(AC_HMULTIDIMTILE area, std::wstring& text);
// The whole body of the first enabled channel's image in the middle of
// every axis of the group.
AC_Result GetSampleImageBody(AC_HMULTIDIMTILE area, std::vector<unsigned char>& body);
// Releases what is given (area, then group) and closes the document; the
// first failure is the result, the rest is still done.
AC_Result ReleaseAndClose(AC_HMULTIDIMTILE area, AC_HMULTIDIMIMG group, AC_HIMG_DOC doc);

// The container's size plus the size total of its companion folder
// "_<name without its three-character extension>_" beside it.
uint64_t ContainerAndCompanionSize(const std::wstring& fileName);
// What is digested: the total in decimal, the identifier and the dates as
// UTF-16LE code units, then the body.
std::string IdentityMessage(uint64_t total, const std::wstring& persistentId, const std::wstring& dates,
                            const std::vector<unsigned char>& body);
// Writes the identity and its NUL into fileId (kIdentityChars + 1
// characters); fileId is untouched on failure, and nothing is left open.
AC_Result FileIdentity(const wchar_t* fileName, wchar_t* fileId, DocumentOpener open);

}  // namespace zygidentity
