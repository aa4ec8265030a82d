#pragma once
// Multi-area information documents (.tav2info) as the accessor opens them:
// reading the model, checking its area file names, and numbering its
// groups, whose area files may be packed archives.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/MultiArea/WexoProperties.h"

class CObjectList;

enum class MultiAreaRead { kRead, kNotOpened, kNotDeserialised };

// Reads the document at path, brings its namespaces up to date and
// deserialises it into model.
MultiAreaRead ReadMultiAreaDocument(const std::wstring& path, std::unique_ptr<CWexoProperties>& model);

// The group at index of the model's group list.
CWexoGroup* WexoGroupAt(CWexoProperties& model, int index);
// The area id at index of a group's area list.
CWexoAreaId* WexoAreaAt(CWexoGroup& group, int index);

// The folder of a document's area files: its path up to the last "/", or
// "." (the current folder) for a name without one.
std::wstring MultiAreaFolder(const std::wstring& documentPath);

// folder + "/" + the image name of area i of the list.
std::wstring GetAreaFileFullPath(CObjectList& areas, int i, const std::wstring& folder);

// The first area image name of the model that is absolute or holds a ".."
// segment, logged; empty when every name stays inside the folder.
std::wstring FindUnsafeAreaImage(CWexoProperties& model);

// The number of accessor groups of the model; fills members with the key
// "w_g_a" of every area file. Archive area files are unpacked (one more use
// of their folder each, recorded in unpacked). 0, and no key, when the model has no
// groups, an enabled group has no areas, or an archive cannot be listed or
// unpacked.
uint32_t GetNumOfGroupTav2infoPnox(CWexoProperties& model, const std::wstring& folder,
                                   std::map<std::wstring, std::wstring>& members,
                                   std::vector<std::wstring>& unpacked);
