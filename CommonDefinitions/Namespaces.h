#pragma once
// XML namespaces of the system. Every namespace is the base followed by its
// path; stylesheets that call the extension functions bind the extension
// namespace to the prefix "external".

namespace vordal {

inline constexpr const char kNamespaceBase[] = "http://www.vordal.org";
inline constexpr const wchar_t kNamespaceBaseW[] = L"http://www.vordal.org";

// Paths of the annotation and overlay namespaces of the metadata documents.
inline constexpr const char kAnnotationNamespacePath[] = "/zem/model/annotation";
inline constexpr const char kOverlayNamespacePath[] = "/zem/model/overlay";

inline constexpr const char kXsltExtensionNamespace[] = "http://www.vordal.org/xslt/extension";
inline constexpr const char kXsltExtensionPrefix[] = "external";

}  // namespace vordal
