/*
 * Answers an XPath function call with three arguments out of a copied property record. The
 * record's map is asked first, then the two built-in keys; for the value array the arguments go on
 * to ValueText, which forms the text by the type of the entry. The answer is a string, or the
 * undefined object when there is nothing to give. Copying the record copies only the pointer to
 * the value array, so the function and its clones all read the caller's array.
 */
#include "UtilityProjects/XmlUtil/XalanAdditionalInfo_writer.h"

#include <xalanc/Include/XalanMemoryManagement.hpp>

#include <locale>
#include <sstream>

#include "CommonUtil/CommonUtil.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/ExtensionFunctionSupport.h"

namespace {

// Both keys are matched exactly, case included.
constexpr wchar_t kPropertyValue[] = L"propertyValue";
constexpr wchar_t kValueSize[] = L"valueSize";

// The stream's default form of a double (six significant digits), "." as
// the point whatever the locale.
std::wstring DefaultDoubleText(double value)
{
    // The classic locale also keeps digit grouping out of the text. 2.50 becomes "2.5" and
    // 1234567.0 becomes "1.23457e+06".
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return Utf8ToUtf16(out.str());
}

// Keeps the low 32 bits and reads them as signed, so a negative coordinate survives the widening
// to uint64_t: -5 arrives as 2^64 - 5 and is written "-5".
std::wstring Int32Text(uint64_t member) { return std::to_wstring(static_cast<int32_t>(member)); }

}  // namespace

CXalanAdditionalInfo_writer::CXalanAdditionalInfo_writer(const tagImagePropertyAdditionalInfo& info,
                                                         int32_t decimalPlaces)
    : m_info(info), m_decimalPlaces(decimalPlaces)
{
}

CXalanAdditionalInfo_writer::CXalanAdditionalInfo_writer(const CXalanAdditionalInfo_writer& other)
    : xalanc::Function(other), m_info(other.m_info), m_decimalPlaces(other.m_decimalPlaces)
{
}

CXalanAdditionalInfo_writer::~CXalanAdditionalInfo_writer() = default;

// Sets text only when it returns true. The caller has to rule out a null value array first, as
// only the range of i is checked here.
bool CXalanAdditionalInfo_writer::ValueText(int i, const std::wstring& selector, int index, std::wstring& text) const
{
    const int count = m_info.nNumOfPropertyValues;
    if (i < 0 || i >= count) {
        return false;
    }
    const AC_VALUE& entry = m_info.pPropertyValues[i];
    switch (entry.nType) {
    case AC_VT_INTEGER:
        text = std::to_wstring(entry.value.nInteger);
        return true;
    case AC_VT_DOUBLE:
        // Zero or a negative number of places selects the default form.
        text = m_decimalPlaces > 0 ? Utf8ToUtf16(ToDoubleStr2(entry.value.dDouble, m_decimalPlaces))
                                   : DefaultDoubleText(entry.value.dDouble);
        return true;
    case AC_VT_STRING:
        if (entry.value.pszString == nullptr) {
            return false;
        }
        text = entry.value.pszString;
        return true;
    case AC_VT_POINT: {
        // A point list: the selector ("x" or "y", read as entry 0) names the
        // member, the index the point. Only a point is read as one.
        if (index < 0 || index >= count || m_info.pPropertyValues[index].nType != AC_VT_POINT) {
            return false;
        }
        const AC_POINT& point = m_info.pPropertyValues[index].value.point;
        if (selector == L"x") {
            text = std::to_wstring(point.x);
        } else if (selector == L"y") {
            text = std::to_wstring(point.y);
        } else {
            return false;
        }
        return true;
    }
    case AC_VT_RECT: {
        const CMN_RECT& rect = entry.value.rRect;
        if (selector == L"height") {
            text = Int32Text(rect.height);
        } else if (selector == L"width") {
            text = Int32Text(rect.width);
        } else if (selector == L"x") {
            text = Int32Text(rect.x);
        } else {
            // A selector other than the three above reads y, while the point case refuses a name
            // it does not know.
            text = Int32Text(rect.y);
        }
        return true;
    }
    }
    // An entry of a type without a case above has no text.
    return false;
}

xalanc::XObjectPtr CXalanAdditionalInfo_writer::execute(xalanc::XPathExecutionContext& executionContext,
                                                        xalanc::XalanNode*, const xalanc::XObjectPtr arg1,
                                                        const xalanc::XObjectPtr arg2, const xalanc::XObjectPtr arg3,
                                                        const LocatorType*) const
{
    using namespace vordal::xml;
    const std::wstring key = ArgumentText(executionContext, arg1);
    // The map first: an entry named like a special key hides it.
    const auto found = m_info.mPropertyAdditionalInfoMap.find(key);
    if (found != m_info.mPropertyAdditionalInfoMap.end()) {
        return StringResult(executionContext, found->second);
    }
    // With a null array this key passes on to the undefined object at the end.
    if (key == kPropertyValue && m_info.pPropertyValues != nullptr) {
        std::wstring text;
        // The second argument is read both as a number and as text, because the same position
        // carries an entry index for scalars and a member name for points and rectangles.
        // ValueText uses whichever the entry's type calls for.
        if (!ValueText(ArgumentInteger(executionContext, arg2), ArgumentText(executionContext, arg2),
                       ArgumentInteger(executionContext, arg3), text)) {
            return UndefinedResult(executionContext);
        }
        return StringResult(executionContext, text);
    }
    // The count comes from the record alone, so it is answered even when there is no value array.
    if (key == kValueSize) {
        return StringResult(executionContext, std::to_wstring(m_info.nNumOfPropertyValues));
    }
    return UndefinedResult(executionContext);
}

CXalanAdditionalInfo_writer* CXalanAdditionalInfo_writer::clone(xalanc::MemoryManager& theManager) const
{
    return xalanc::XalanCopyConstruct(theManager, *this);
}

const xalanc::XalanDOMString& CXalanAdditionalInfo_writer::getError(xalanc::XalanDOMString& theBuffer) const
{
    // The buffer may hold earlier text, so it is cleared; this function adds no message of its own
    // to a failed call.
    theBuffer.clear();
    return theBuffer;
}

std::string ToString2(const std::wstring& text) { return Utf16ToUtf8(text); }
