#pragma once
// The reference image information section turned into the one XML text the
// reference property rules read: every embedded document in a temporary
// file, a pair list per channel naming its two documents, and an outermost
// list naming the pair lists. The files are registered per area and deleted
// with it.
#include <string>
#include <string_view>
#include <vector>

#include "Accessor/AccessorInterface.h"

// The merged reference XML of a section body. On 1 *output is a new array
// (freed with delete[]): i32 total size (text length + 5), the UTF-8 text of
// the outermost list, one zero byte; *length is that total size. On 0
// *output is null. handle (an area or a level linker) is where the files are
// registered and whose device kind the section's last device sets. The
// channels of every device of the section are in the one list, in section
// order. A later call for the same handle and the same section returns the
// registered list whole and makes no new file; another section (the handle's
// address given to a later area, or the section edited) replaces the
// registered files with its own. A body that runs short makes no file and
// gives 0.
int AC_GetRefrenceXML(const unsigned char* body, int bodySize, char** output, int* length, void* handle);
// The text inside an output of AC_GetRefrenceXML.
std::string_view ReferenceXmlText(const char* output, int length);
// Writes a pair list per two files and the outermost list over them into
// new temporary files and registers them after what handle already has;
// text is the outermost list. 0 when a file cannot be made (nothing new is
// left behind).
int GetMergedXML(const std::vector<std::wstring>& files, std::string& text, void* handle);
// Deletes the files registered for handle with their ".tmp" companions and
// drops its entry; the result of the last deletion (0 when none). The
// caller holds g_RefXmlMutex.
int AC_DeleteIntermediateReferenceXmls(void* handle);
// Reads the area's reference image size, depths and image definitions from
// its reference properties, once.
void InitializeReferenceChannelDepthMap(void* area);
