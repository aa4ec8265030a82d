#pragma once
// The one configuration of every parser that reads XML text from outside:
// no validation, no DTD or external entity loading, a cap on entity
// expansions (against nested-entity "billion laughs" texts), and fatal
// errors raised as xercesc::SAXParseException.
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <memory>

namespace vordal::xml {

// Entity references expanded in one document before the parse is refused.
// Predefined entities and character references do not count; the system's
// own documents use no others.
inline constexpr XMLSize_t kEntityExpansionLimit = 100;

// A DOM parser that owns its security settings and error handler, so that
// deleting it through its XercesDOMParser base frees everything.
class SecureDomParser : public xercesc::XercesDOMParser {
public:
    // Namespace processing off, as the DOM helpers compare prefixed names.
    SecureDomParser();

private:
    xercesc::SecurityManager m_security;
    xercesc::HandlerBase m_errors;
};

// A SAX2 reader with the same settings and namespaces on (for XSLT input).
// The reader keeps pointers to the two objects of the holder.
class SecureSaxReader {
public:
    SecureSaxReader();
    xercesc::SAX2XMLReader& reader() { return *m_reader; }

private:
    xercesc::SecurityManager m_security;
    xercesc::HandlerBase m_errors;
    std::unique_ptr<xercesc::SAX2XMLReader> m_reader;
};

}  // namespace vordal::xml
