#pragma once
// Small stylesheets for the XSLT tests, and a way to run one with chosen
// extension functions installed.
#include <functional>
#include <memory>
#include <string>

#include "CommonDefinitions/Namespaces.h"
#include "UtilityProjects/XmlUtil/SecureDocumentResolver.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace vordal::test {

// A stylesheet whose template for "/" is body, text output, with the
// extension namespace bound to "external".
inline std::string TextSheet(const std::string& body)
{
    return std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                       "xmlns:external='") +
           kXsltExtensionNamespace +
           "'><xsl:output method='text' encoding='UTF-8'/>"
           "<xsl:template match='/'>" +
           body + "</xsl:template></xsl:stylesheet>";
}

// Compiles sheet on a transformer of its own, runs it over input with the
// functions install() puts on it; the UTF-8 output, or "<failed>".
inline std::string RunSheet(const std::string& sheet, const std::string& input,
                            const std::function<void(XalanTransformer&)>& install)
{
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    XalanTransformer transformer;
    vordal::xml::HardenTransformer(transformer);
    std::istringstream text(sheet);
    const XalanCompiledStylesheet* compiled = nullptr;
    if (transformer.compileStylesheet(xalanc::XSLTInputSource(text), compiled) != 0) {
        return "<does not compile>";
    }
    install(transformer);
    const vordal::xml::XalanInputDocument document(transformer, input);
    std::string output;
    const bool ran = vordal::xml::TransformToUtf8(transformer, document.source(), *compiled, output);
    transformer.destroyStylesheet(compiled);
    return ran ? output : "<failed>";
}

}  // namespace vordal::test
