/*
 * Turns a channel's LUT XML into three integer tables in two stages. ReadLutText takes the digit
 * text out of the XML and turns parser exceptions into false; DecodeLutTables then steps through
 * that text. Nothing is kept here between calls, so a stored text can be decoded again without
 * parsing.
 */
#include "NOXAccessor/Areas/LutTables.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cctype>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace {

constexpr size_t kEntryDigits = 8;
constexpr size_t kGreenDigits = 2;
constexpr size_t kBlueDigits = 4;
constexpr int kHighDigitWeight = 16;
constexpr int kLengthWordSize = 4;

bool ReadByte(const std::string& text, size_t at, int& value)
{
    // isxdigit is undefined for negative values, hence the unsigned characters.
    const auto high = static_cast<unsigned char>(text[at]);
    const auto low = static_cast<unsigned char>(text[at + 1]);
    if (std::isxdigit(high) == 0 || std::isxdigit(low) == 0) {
        return false;
    }
    // "3F" gives 3 * 16 + 15 = 63.
    value = HexDigitToInt(static_cast<char>(high)) * kHighDigitWeight + HexDigitToInt(static_cast<char>(low));
    return true;
}

}  // namespace

bool ReadLutText(const unsigned char* xml, int xmlSize, std::string& text)
{
    if (xml == nullptr || xmlSize < kLengthWordSize) {
        return false;
    }
    XMLPlatformUtilsInitializeWithMutex();
    try {
        CNOXXmlGenerator::ReadLutData(reinterpret_cast<const char*>(xml + kLengthWordSize), xmlSize - kLengthWordSize,
                                      text);
        return true;
    } catch (const xercesc::SAXParseException&) {
    } catch (const xercesc::XMLException&) {
    } catch (const xercesc::DOMException&) {
    } catch (const char*) {
    }
    return false;
}

int LutEntryCount(const std::string& text)
{
    // A trailing partial entry is dropped: 20 digits make 2 entries.
    return static_cast<int>(text.size() / kEntryDigits);
}

bool DecodeLutTables(const std::string& text, int count, int* red, int* green, int* blue)
{
    for (int i = 0; i < count && i < LutEntryCount(text); ++i) {
        // Entry 2 starts at digit 16, so its green is read at 18 and its blue at 20.
        const size_t at = static_cast<size_t>(i) * kEntryDigits;
        if (!ReadByte(text, at, red[i]) || !ReadByte(text, at + kGreenDigits, green[i]) ||
            !ReadByte(text, at + kBlueDigits, blue[i])) {
            return false;
        }
    }
    return true;
}
