#pragma once
// What an XSLT transformation may load besides its input: documents named
// by the stylesheet's document() calls, and the DTDs and external entities of
// every document Xalan parses itself. Each is read only from a local file
// and handed on only after the hardened parse accepted it (entity-expansion
// cap, no external entity); anything else (another URL scheme, a missing
// file, a file that does not pass) is handed on as an empty text, which
// fails the load instead of fetching or expanding anything.
#include <xalanc/XalanTransformer/XalanTransformer.hpp>

namespace vordal::xml {

// Installs the resolver on the transformer and silences its own error and
// warning printing (failures are reported through results and logs).
void HardenTransformer(xalanc::XalanTransformer& transformer);

}  // namespace vordal::xml
