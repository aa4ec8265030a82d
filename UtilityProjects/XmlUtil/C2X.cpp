/*
 * Converts UTF-8 text, numbers and flags to the XML parser's character type, with every
 * constructor ending in the std::string one.
 */
#include <string>

#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

constexpr char kTrueText[] = "true";
constexpr char kFalseText[] = "false";

}  // namespace

C2X::C2X(const std::string& text) : m_text(vordal::xml::Utf8ToXmlCh(text)) {}

// Null becomes empty text, since std::string cannot be built from it.
C2X::C2X(const char* text) : C2X(std::string(text != nullptr ? text : "")) {}

C2X::C2X(int value) : C2X(std::to_string(value)) {}

C2X::C2X(bool value) : C2X(value ? kTrueText : kFalseText) {}
