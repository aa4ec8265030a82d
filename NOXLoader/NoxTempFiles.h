#pragma once
// The reader's temporary files ("VORDA_" + six characters + ".xml", with
// the ".tmp" file that reserved the name) and the stylesheet folder named in
// XMLDataConverter.ini.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

// Deletes path and then its ".tmp" companion (the text after the last "."
// of the file name replaced by "tmp"); the answer is the companion's
// deletion. A file name without "." is deleted alone. Never throws.
bool DeleteTempFile(const std::string& path);

// Writes size bytes to a new file (mode 0600) that nobody else can have
// made or redirected; false when it exists or cannot be written whole.
bool WriteNewPrivateFile(const std::string& path, const uint8_t* data, size_t size);

// Deletes a file, trying up to 50 times with a pause of 100 ms after each
// failure; a file that does not exist is not waited for. True when deleted.
bool DeleteFileWithRetry(const std::wstring& path);

// The stylesheet folder of XMLDataConverter.ini beside the core library,
// made absolute; empty when none is named.
std::wstring NOXL_GetXSLTDirectoryPath();

namespace vordal::noxl {

// The pause DeleteFileWithRetry makes after a failure (Sleep by default);
// returns the pause in use before.
using RetryPause = void (*)(DWORD millisec);
RetryPause SetDeleteRetryPause(RetryPause pause);

}  // namespace vordal::noxl
