#pragma once
// Text crossing into and out of Xerces and Xalan. XMLCh is UTF-16; the
// system's wide strings hold one code point per wchar_t and its narrow
// strings are UTF-8. Every conversion here is explicit UTF-8/UTF-16/UTF-32
// arithmetic, so the result never depends on the process locale.
#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <string_view>

namespace vordal::xml {

// A character that has no form in the target encoding (a lone surrogate,
// a value above U+10FFFF) becomes U+FFFD.
std::u16string WideToXmlCh(std::wstring_view text);
std::wstring XmlChToWide(const XMLCh* text);  // null gives ""
std::wstring XmlChToWide(std::u16string_view text);

// UTF-8 in and out. Ill-formed UTF-8 is reported as an internal error and
// gives "" (the behaviour of Utf8ToUtf16).
std::u16string Utf8ToXmlCh(const std::string& text);
std::string XmlChToUtf8(const XMLCh* text);  // null gives ""
std::string XmlChToUtf8(std::u16string_view text);

// UTF-8 text as element content of a text written by hand: "&", "<", ">"
// and a carriage return (which a parser would otherwise normalise away)
// become references.
std::string EscapeXmlText(std::string_view text);

}  // namespace vordal::xml
