/*
 * Runs one compiled stylesheet over one section with a transformer borrowed from the pool for the
 * length of the call.
 */
#include "DataConverter/XMLConverter/SectionTransform.h"

#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "UtilityProjects/XmlUtil/TransformerPool.h"

namespace vordal::cvt {

bool TransformSection(const std::string& input, const XalanCompiledStylesheet& sheet, const ExtensionInputs& inputs,
                      std::string& output)
{
    // The transformer is reused between calls, so the three functions are installed before each
    // run to answer from this call's records.
    xml::PooledTransformer transformer;
    transformer.Install(CImageDefinition::kFunctionName, CImageDefinition(inputs.referenceImage));
    transformer.Install(CFrameProperty::kFunctionName, CFrameProperty(inputs.frameProperties));
    transformer.Install(CTotalFrames::kFunctionName, CTotalFrames(inputs.totalFrames));
    try {
        const xml::XalanInputDocument document(transformer.transformer(), transformer.reader(), input);
        return xml::TransformToUtf8(transformer.transformer(), document.source(), sheet, output);
    } catch (const xercesc::SAXException&) {
        // Xerces reports malformed input by throwing; the caller sees it as a failed run.
        return false;
    } catch (const xercesc::XMLException&) {
        return false;
    }
}

}  // namespace vordal::cvt
