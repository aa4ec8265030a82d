#include "UtilityProjects/XmlUtil/SecureDocumentResolver.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "CommonUtil/Logging.h"
#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

namespace vordal::xml {
namespace {

constexpr char kFileScheme[] = "file://";
constexpr int kHexBase = 16;

// A text owned by its input source (the text is built before the base
// that points into it).
struct OwnedText {
    std::string bytes;
};

class OwnedTextSource : private OwnedText, public xercesc::MemBufInputSource {
public:
    OwnedTextSource(std::string text, const XMLCh* systemId)
        : OwnedText{std::move(text)},
          xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId, false)
    {
    }
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path a system id names: a plain path, or a "file://" URL with
// %-escapes. No path for any other scheme.
std::optional<std::string> LocalPath(const std::string& systemId)
{
    std::string path = systemId;
    if (path.rfind(kFileScheme, 0) == 0) {
        path.erase(0, sizeof(kFileScheme) - 1);
        std::string decoded;
        for (size_t i = 0; i < path.size(); ++i) {
            const int high = path[i] == '%' && i + 2 < path.size() ? HexValue(path[i + 1]) : -1;
            const int low = high >= 0 ? HexValue(path[i + 2]) : -1;
            if (low >= 0) {
                decoded.push_back(static_cast<char>(high * kHexBase + low));
                i += 2;
            } else {
                decoded.push_back(path[i]);
            }
        }
        return decoded;
    }
    // "scheme:" in front names another kind of URL.
    size_t i = 0;
    while (i < path.size() && (std::isalnum(static_cast<unsigned char>(path[i])) || path[i] == '+' ||
                               path[i] == '-' || path[i] == '.')) {
        ++i;
    }
    if (i > 0 && i < path.size() && path[i] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        return std::nullopt;
    }
    return path;
}

// The text of a local file up to its first zero byte (the accessor ends each
// document it writes with one). Only a regular file is read: a device or a
// pipe could block or never end.
std::optional<std::string> ReadFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    return bytes;
}

bool PassesHardenedParse(const std::string& bytes)
{
    try {
        SecureSaxReader parser;
        xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "check", false);
        parser.reader().parse(input);
        return true;
    } catch (const xercesc::SAXException&) {
        return false;
    } catch (const xercesc::XMLException&) {
        return false;
    }
}

class SecureDocumentResolver : public xercesc::EntityResolver {
public:
    xercesc::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        const std::string id = XmlChToUtf8(systemId);
        std::string text;
        const std::optional<std::string> path = LocalPath(id);
        const std::optional<std::string> bytes = path ? ReadFile(*path) : std::nullopt;
        if (bytes && PassesHardenedParse(*bytes)) {
            text = *bytes;
        } else {
            VLOG("Refused to load '%s' for an XSLT transformation", id.c_str());
        }
        return new OwnedTextSource(std::move(text), systemId);  // the caller owns it
    }
};

}  // namespace

void HardenTransformer(xalanc::XalanTransformer& transformer)
{
    static SecureDocumentResolver resolver;  // stateless, shared by every transformer
    transformer.setEntityResolver(&resolver);
    transformer.setErrorStream(nullptr);
    transformer.setWarningStream(nullptr);
}

}  // namespace vordal::xml
