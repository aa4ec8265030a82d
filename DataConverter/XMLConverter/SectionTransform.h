#pragma once
// One run of a conversion stylesheet over a section, with the extension
// functions the conversion stylesheets may call installed over the
// records of the call.
#include <string>

#include "UtilityProjects/XmlUtil/FrameProperty.h"
#include "UtilityProjects/XmlUtil/ImageDefinition.h"
#include "UtilityProjects/XmlUtil/Total_Num_Of_Frames.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace vordal::cvt {

// What "GetImageDefinitionInfo", "GetFileName" and "GetTotalFrames" answer;
// empty (a frame count of 0) unless the caller supplied them.
struct ExtensionInputs {
    tagReferenceImageInformation referenceImage;
    tagFramePropertyInfo frameProperties;
    tagTotalNumOfFrames totalFrames;
};

// Runs a compiled sheet over input (UTF-8 XML, parsed with the hardened
// settings of every outside text) on a pooled transformer. False when the
// input does not parse or the run fails.
bool TransformSection(const std::string& input, const XalanCompiledStylesheet& sheet, const ExtensionInputs& inputs,
                      std::string& output);

}  // namespace vordal::cvt
