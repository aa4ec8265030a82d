#pragma once
// Argument and result conversions shared by the XPath extension functions.
#include <xalanc/XPath/XObject.hpp>
#include <xalanc/XPath/XPathExecutionContext.hpp>

#include <string>

namespace vordal::xml {

// An argument's XPath string value as wide text.
std::wstring ArgumentText(xalanc::XPathExecutionContext& context, const xalanc::XObjectPtr& argument);
// An argument read as a decimal integer the way atoi reads its text
// ("x" and "width" read as 0), clamped to the int range.
int ArgumentInteger(xalanc::XPathExecutionContext& context, const xalanc::XObjectPtr& argument);

xalanc::XObjectPtr StringResult(xalanc::XPathExecutionContext& context, const std::wstring& text);
// UTF-8 text, decoded explicitly.
xalanc::XObjectPtr Utf8StringResult(xalanc::XPathExecutionContext& context, const std::string& text);
xalanc::XObjectPtr NumberResult(xalanc::XPathExecutionContext& context, double value);
// The undefined object: what the factory makes from an empty name.
xalanc::XObjectPtr UndefinedResult(xalanc::XPathExecutionContext& context);

}  // namespace vordal::xml
