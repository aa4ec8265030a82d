#pragma once
// Builds the multi-area information document (.tav2info) in memory: the
// fixed skeleton, one group per AddGroup, and the host's custom data mapped
// onto elements and attributes. Serialise it with CGenericWriter::PutString
// and release it with CGenericWriter::Close.
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include "NOXAccessor/MultiArea/Tav2InfoParams.h"

class CTav2InfoWriter {
public:
    CTav2InfoWriter() = delete;

    // A new document with the root, the plate, the cycle and the stage.
    static xercesc::DOMDocument* Open();
    // Creates "wexo:properties" with its seven attributes as the document element.
    static xercesc::DOMElement* CreateProperties(xercesc::DOMDocument* doc);
    // Appends a group with its empty area info, area and region; null for a
    // null document or one without root.
    static xercesc::DOMElement* AddGroup(xercesc::DOMDocument* doc);

    // File-level custom data by name ("System", "Cycle", "Stage", "Plate",
    // "WellIDs"). False for another name, a null document, a missing
    // skeleton element, a malformed list or a key that is no XML name.
    static bool SetCustomData(xercesc::DOMDocument* doc, const std::wstring& name, const tagAC_PARAM* params);
    // Group-level custom data by name ("SingleAreaROI", "AreaInfo", "Area",
    // "RegionInfo"); false as for SetCustomData or for a null group.
    static bool SetGroupCustomData(xercesc::DOMDocument* doc, xercesc::DOMElement* group, const std::wstring& name,
                                   const tagAC_PARAM* params);

    // The mappings behind the two entries above, for lists the entries have
    // checked (elements with a null key or value are skipped). Those with a
    // result give false for a null element; an invalid XML name in a key
    // raises the XML library's exception.
    static void SetProperties(xercesc::DOMDocument* doc, xercesc::DOMElement* element, const tagAC_PARAM* params);
    static bool SetCycle(xercesc::DOMDocument* doc, xercesc::DOMElement* cycle, const tagAC_PARAM* params);
    static bool SetStage(xercesc::DOMDocument* doc, xercesc::DOMElement* stage, const tagAC_PARAM* params);
    static bool SetPlate(xercesc::DOMDocument* doc, xercesc::DOMElement* plate, const tagAC_PARAM* params);
    static bool SetPlateWells(xercesc::DOMDocument* doc, xercesc::DOMElement* plate, const tagAC_PARAM* params);
    static bool SetAreaInfo(xercesc::DOMDocument* doc, xercesc::DOMElement* areaInfo, const tagAC_PARAM* params);
    static bool SetArea(xercesc::DOMDocument* doc, xercesc::DOMElement* area, const tagAC_PARAM* params);
    static bool SetRegionInfo(xercesc::DOMDocument* doc, xercesc::DOMElement* region, const tagAC_PARAM* params);
    static void SetGroup(xercesc::DOMDocument* doc, xercesc::DOMElement* group, const tagAC_PARAM* params);
};
