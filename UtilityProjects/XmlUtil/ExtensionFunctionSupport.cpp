/*
 * Converts between XPath objects and C++ values for the extension functions. Arguments are read
 * through their XPath string value, whatever their type, and results come from the execution
 * context's object factory, with text built in the context's memory manager.
 */
#include "UtilityProjects/XmlUtil/ExtensionFunctionSupport.h"

#include <xalanc/XPath/XObjectFactory.hpp>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace vordal::xml {
namespace {

constexpr char kNotAscii = '?';
constexpr char16_t kLastAscii = 0x7F;

}  // namespace

std::wstring ArgumentText(xalanc::XPathExecutionContext& context, const xalanc::XObjectPtr& argument)
{
    const xalanc::XalanDOMString& text = argument->str(context);
    return XmlChToWide(std::u16string_view(text.c_str(), text.length()));
}

int ArgumentInteger(xalanc::XPathExecutionContext& context, const xalanc::XObjectPtr& argument)
{
    const xalanc::XalanDOMString& text = argument->str(context);
    std::string narrow;
    narrow.reserve(text.length());
    for (xalanc::XalanDOMString::size_type i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        // A character above 0x7F becomes '?', which ends the number instead of being cut down to
        // some other char: "12" followed by a micro sign reads as 12.
        narrow.push_back(c <= kLastAscii ? static_cast<char>(c) : kNotAscii);
    }
    const long value = std::strtol(narrow.c_str(), nullptr, 10);
    // Where long is wider than int, "3000000000" parses in full and is cut to 2147483647 here;
    // where both are equally wide, strtol has already stopped at the limit.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

xalanc::XObjectPtr StringResult(xalanc::XPathExecutionContext& context, const std::wstring& text)
{
    return context.getXObjectFactory().createString(XalanText(WideToXmlCh(text), context.getMemoryManager()));
}

xalanc::XObjectPtr Utf8StringResult(xalanc::XPathExecutionContext& context, const std::string& text)
{
    return context.getXObjectFactory().createString(XalanText(std::string_view(text), context.getMemoryManager()));
}

xalanc::XObjectPtr NumberResult(xalanc::XPathExecutionContext& context, double value)
{
    return context.getXObjectFactory().createNumber(value);
}

xalanc::XObjectPtr UndefinedResult(xalanc::XPathExecutionContext& context)
{
    return context.getXObjectFactory().createUnknown(xalanc::XalanDOMString(context.getMemoryManager()));
}

}  // namespace vordal::xml
