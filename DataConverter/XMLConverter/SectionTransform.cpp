#include "DataConverter/XMLConverter/SectionTransform.h"

#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <sstream>

#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace vordal::cvt {

bool TransformSection(const std::string& input, const std::string& sheet, const ExtensionInputs& inputs,
                      std::string& output)
{
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    XalanTransformer transformer;
    xml::InstallExtensionFunction(transformer, CImageDefinition::kFunctionName,
                                  CImageDefinition(inputs.referenceImage));
    xml::InstallExtensionFunction(transformer, CFrameProperty::kFunctionName, CFrameProperty(inputs.frameProperties));
    xml::InstallExtensionFunction(transformer, CTotalFrames::kFunctionName, CTotalFrames(inputs.totalFrames));

    // The transformer owns the compiled sheet and frees it with itself.
    const XalanCompiledStylesheet* compiled = nullptr;
    std::istringstream sheetText(sheet);
    if (transformer.compileStylesheet(xalanc::XSLTInputSource(sheetText), compiled) != 0 || compiled == nullptr) {
        return false;
    }
    try {
        const xml::XalanInputDocument document(transformer, input);
        return xml::TransformToUtf8(transformer, document.source(), *compiled, output);
    } catch (const xercesc::SAXException&) {
        return false;
    } catch (const xercesc::XMLException&) {
        return false;
    }
}

}  // namespace vordal::cvt
