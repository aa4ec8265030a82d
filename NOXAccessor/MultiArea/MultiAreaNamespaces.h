#pragma once
// Namespaces of the multi-area information document (.tav2info). The prefix
// of each element is the last path segment of its namespace URI.
#include <string>

#include "CommonDefinitions/Namespaces.h"

namespace vordal::multiarea {

inline const std::wstring kWexoNamespace =
    std::wstring(kNamespaceBaseW) + L"/zem/protocol/wexo/model/wexo";
inline const std::wstring kMarkerNamespace = std::wstring(kNamespaceBaseW) + L"/zem/model/marker";
inline const std::wstring kMicroplateNamespace =
    std::wstring(kNamespaceBaseW) + L"/zem/protocol/wexo/model/microplate";

// Namespaces of documents written by older versions; the two namespace
// stylesheets bring them up to date before a document is read.
inline const std::wstring kOlderWexoNamespace =
    std::wstring(kNamespaceBaseW) + L"/brisca/protocol/wexo/model/wexo";
inline const std::wstring kOlderMarkerNamespace =
    std::wstring(kNamespaceBaseW) + L"/brisca/model/marker";

inline const std::wstring kXsiNamespace = L"http://www.w3.org/2001/XMLSchema-instance";
inline const std::wstring kXmlnsNamespace = L"http://www.w3.org/2000/xmlns/";

// The prefix an element of the namespace gets: the text after the last "/".
std::wstring PrefixOfNamespace(const std::wstring& namespaceUri);

}  // namespace vordal::multiarea
