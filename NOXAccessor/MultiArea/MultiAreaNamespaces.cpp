/*
 * Derives an element's prefix from its namespace: "model/marker" gives "marker", and text without
 * a slash is returned whole.
 */
#include "NOXAccessor/MultiArea/MultiAreaNamespaces.h"

namespace vordal::multiarea {

std::wstring PrefixOfNamespace(const std::wstring& namespaceUri)
{
    const std::wstring::size_type slash = namespaceUri.rfind(L'/');
    return slash == std::wstring::npos ? namespaceUri : namespaceUri.substr(slash + 1);
}

}  // namespace vordal::multiarea
