#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"

#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace vordal::xml {

SecureDomParser::SecureDomParser()
{
    m_security.setEntityExpansionLimit(kEntityExpansionLimit);
    setValidationScheme(Val_Never);
    setDoNamespaces(false);
    setDoSchema(false);
    setLoadExternalDTD(false);
    // Without a resolver an external entity is then an error, not a fetch.
    setDisableDefaultEntityResolution(true);
    setSecurityManager(&m_security);
    setErrorHandler(&m_errors);
}

SecureSaxReader::SecureSaxReader()
{
    InitXmlPlatformUtilsIfNeeded();
    m_security.setEntityExpansionLimit(kEntityExpansionLimit);
    m_reader.reset(xercesc::XMLReaderFactory::createXMLReader());
    m_reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    // Namespace declarations reach the consumer as attributes, which the
    // XSLT source tree needs for namespace nodes and copies.
    m_reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    m_reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    m_reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
    m_reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    m_reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    m_reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &m_security);
    m_reader->setErrorHandler(&m_errors);
}

}  // namespace vordal::xml
