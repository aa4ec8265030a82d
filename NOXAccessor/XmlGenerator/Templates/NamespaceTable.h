#pragma once
// The namespaces of the metadata section texts: a fixed prefix per
// namespace, the name the system's namespace base followed by a path.
#include <string>
#include <string_view>

namespace vordal::xmlgen {

// The namespace name bound to prefix; an unknown prefix is an internal
// assertion.
std::string NamespaceUri(std::string_view prefix);

// xmlns:<prefix>="<name>", as the templates declare it.
std::string NamespaceDeclaration(std::string_view prefix);

}  // namespace vordal::xmlgen
