#pragma once
// The metadata model of one area of a Nox file and the conversion between
// that model and the XML texts of the area's metadata sections: templates
// parsed and filled by builders, readers that fill the model from stored
// texts, and in-place edits of stored texts.
//
// One generator belongs to one area and is used by one thread at a time.
// Texts are UTF-8. Elements are created and looked up by qualified name
// ("commonimage:general"): the parser runs without namespace processing.
// Internal errors are assertions (BreakOrThrow); a text that is not
// well-formed ends in the XML library's parse exception.
//
// The builders and readers of each kind of subtree live in their own source
// files below XmlGenerator/, grouped by role.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "NOXAccessor/XmlGenerator/Model/AnnotationData.h"
#include "NOXAccessor/XmlGenerator/Model/AxisData.h"
#include "NOXAccessor/XmlGenerator/Model/CameraParams.h"
#include "NOXAccessor/XmlGenerator/Model/ChannelData.h"
#include "NOXAccessor/XmlGenerator/Model/ExperimentInfo.h"
#include "NOXAccessor/XmlGenerator/Model/FrameData.h"
#include "NOXAccessor/XmlGenerator/Model/GeneralData.h"
#include "NOXAccessor/XmlGenerator/Model/IdInfo.h"
#include "NOXAccessor/XmlGenerator/Model/ImageInfoData.h"
#include "NOXAccessor/XmlGenerator/Model/ImageProcessingInfo.h"
#include "NOXAccessor/XmlGenerator/Model/IndustryData.h"
#include "NOXAccessor/XmlGenerator/Model/KeyPresenceList.h"
#include "NOXAccessor/XmlGenerator/Model/LaserData.h"
#include "NOXAccessor/XmlGenerator/Model/LutData.h"
#include "NOXAccessor/XmlGenerator/Model/MicroscopeConfiguration.h"
#include "NOXAccessor/XmlGenerator/Model/RoiData.h"
#include "NOXAccessor/XmlGenerator/Model/ScannerData.h"
#include "NOXAccessor/XmlGenerator/Model/WsiCommonParams.h"
#include "NOXAccessor/XmlGenerator/Model/XmlImage.h"
#include "NOXLoader/SectionTypes.h"
#include "NOXWriter/NOXWriter.h"

// A parser and, through it, the document it parsed.
using XmlGeneratorParser = std::unique_ptr<xercesc::XercesDOMParser>;

// The root element of every LUT text, with its namespace declaration.
extern const std::string XML_LUT_ROOT;

class CNOXXmlGenerator {
public:
    CNOXXmlGenerator();
    ~CNOXXmlGenerator();
    CNOXXmlGenerator(const CNOXXmlGenerator&) = delete;
    CNOXXmlGenerator& operator=(const CNOXXmlGenerator&) = delete;

    // ---- Device type and file comment --------------------------------------
    void SetDeviceType(tagNOXW_DeviceType type) { deviceType = static_cast<int32_t>(type); }
    tagNOXW_DeviceType GetDeviceType() const { return static_cast<tagNOXW_DeviceType>(deviceType); }
    // Stores a device number as it stands, also one outside the enumeration
    // (which no tagNOXW_DeviceType can hold), so tests reach its assertion.
    void SetDeviceTypeNumberForTesting(int32_t type) { deviceType = type; }
    bool IsLsmDevice() const { return deviceType == NOXW_DEVICE_LSM; }
    bool IsCamaraDevice() const { return deviceType == NOXW_DEVICE_CAMERA; }
    void SetFileInfoComment(std::string comment) { fileInfoComment = std::move(comment); }
    const std::string& GetFileInfoComment() const { return fileInfoComment; }

    // ---- Key presence ------------------------------------------------------
    // True when "<key>_<param>" (UTF-8, compared byte for byte) was recorded
    // by a reader.
    bool isPropertyKeyPresent(const std::wstring& key, const std::wstring& param) const;
    bool isBIOPropertyKeyPresent(const std::wstring& key, const std::wstring& param) const;
    const CKeyPresenceList& GetPropertyKeyPresenceList() const { return propertyKeyPresenceList; }

    // ---- Parsing and serialising -------------------------------------------
    // Parses source without namespaces or validation, keeping white space,
    // with no DTD or external entity loading and a cap on entity expansion.
    // A text that is not well-formed throws the XML library's exception.
    static XmlGeneratorParser GetXmlParser(const xercesc::MemBufInputSource& source);
    static XmlGeneratorParser GenerateXmlParser(const std::string& text);
    static XmlGeneratorParser GenerateXmlParser(const char* data, int32_t length);
    // As GenerateXmlParser, but regions of interest are kept empty: for the
    // readers of image size and channels only.
    static XmlGeneratorParser GenerateChannelParser(const char* data, int32_t length);
    // The parser's document as UTF-8 text: XML declaration, pretty-printed,
    // CR LF line ends. A failed write is an internal assertion; out is then
    // unchanged.
    static void GetXML(xercesc::XercesDOMParser& parser, std::string& out);
    // Sets the text of the first element named name, or appends such an
    // element to the root.
    static void AddOverwriteElement(xercesc::XercesDOMParser& parser, const std::string& name,
                                    const std::string& text);

    // ---- Simple elements ---------------------------------------------------
    // Appends <name>value</name> to parent. Empty texts append nothing;
    // numbers and flags always append; a double as it reads back exactly
    // (ToExactStr).
    static void AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent, const std::string& name,
                              const std::string& value);
    static void AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent, const std::string& name,
                              const std::wstring& value);
    static void AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent, const std::string& name,
                              const char* value);
    static void AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent, const std::string& name,
                              int32_t value);
    static void AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent, const std::string& name,
                              double value);
    static void AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent, const std::string& name,
                              bool value);

    // ---- Text helpers ------------------------------------------------------
    // "YYYY-MM-DDThh:mm:ss+00:00" of the current time in UTC.
    std::string GetCurrentDateTime() const;
    // The leading decimal integer, clamped to 32 bits; 0 when there is none.
    int32_t ToNum(const std::string& text) const;
    // The leading number, with a decimal comma when the text holds a comma
    // and a decimal point otherwise; 0.0 when there is none.
    double ToDouble(const std::string& text) const;

    // ---- Section templates -------------------------------------------------
    // The reference part that chooses the reference channel text.
    static constexpr char kReferenceChannelPart[] = "Channel";
    std::string GetTemplate(tagNOXL_SectionType type, const std::string& referencePart) const;
    std::string CreateFILE_INFORMATION() const;
    std::string CreateIMAGE_PROPERTIES() const;
    std::string CreateIMAGE_ANNOTATION() const;
    std::string CreateIMAGE_OVERLAY_ITEM() const;
    std::string CreateIMAGE_LUT() const;
    std::string CreateREFERENCE_IMAGE_INFORMATION(const std::string& referencePart) const;
    std::string CreateEVENT_LIST() const;
    std::string CreateFRAME_PROPERTIES() const;

    // ---- General and system information ------------------------------------
    void SetGeneral(CGeneralData general) { generalData = std::move(general); }
    CGeneralData& GetGeneral() { return generalData; }
    CWorkInfo& GetWorkInfo() { return workInfo; }
    void SetSystem(CSystemData system) { systemData = std::move(system); }
    CSystemData& GetSystem() { return systemData; }
    void AddNodeGeneral(xercesc::DOMDocument* document);
    void AddNodeSystem(xercesc::DOMDocument* document);
    void ReadDateTime(const char* xml, int32_t length);
    void ReadSystemInfo(const char* xml, int32_t length);
    void ReadWorkInfo(const char* xml, int32_t length);
    void ReadWorkListTags(const char* xml, int32_t length);

    // ---- File identity, parent ids and work tags ---------------------------
    CIdInfo& GetIdInfo() { return idInfo; }
    void ReadIdInfo(const char* xml, int32_t length);
    // Of every run of adjacent blank text nodes (text starting with a line
    // feed) among node's children, keeps only the first.
    static void RemoveBlankNodes(xercesc::DOMNode* node);
    void EditWorkTagList(std::string& xml);
    void AddWorkTagList(std::string& xml, const std::vector<std::wstring>& tags);
    void EditParentIdList(std::string& xml);
    void AddParentIdList(std::string& xml, const std::vector<std::wstring>& ids);
    void EditIdInfo(std::string& xml, const std::wstring& name);
    void AddIdInfo(std::string& xml, const std::wstring& name, const wchar_t* value);

    // ---- Image information -------------------------------------------------
    void SetImageInfo(tagNOX_XML_IMAGE image, const CImageInfoData& info);
    CImageInfoData GetImageInfo(tagNOX_XML_IMAGE image) const;
    void ReadImageSize(const char* xml, int32_t length, int32_t& width, int32_t& height) const;
    // The same from a document parsed already (one parse for several readers).
    void ReadImageSize(xercesc::DOMDocument* document, int32_t& width, int32_t& height) const;

    // ======== Regions of interest, annotations, colour bars, configuration,
    // ======== whole-slide parameters, axes
    void SetAnalysisRoi(int32_t id, CRoiData roi) { analysisRoiMap[id] = std::move(roi); }
    void SetImagingRoi(int32_t id, CRoiData roi) { imagingRoiMap[id] = std::move(roi); }
    const std::map<int32_t, CRoiData>& GetAnalysisRoiMap() const { return analysisRoiMap; }
    const std::map<int32_t, CRoiData>& GetImagingRoiMap() const { return imagingRoiMap; }
    void SetAnnotationRoi(const std::string& id, CAnnotationData annotation) { annotationMap[id] = std::move(annotation); }
    void SetOverlayItemTopLayer(const std::string& id, COverlayItemData item) { overlayTopLayerMap[id] = std::move(item); }
    void SetOverlayItemMiddleLayer(const std::string& id, COverlayItemData item)
    {
        overlayMiddleLayerMap[id] = std::move(item);
    }
    COverlayItemData& GetOverlayItemTopLayer(const std::string& id) { return overlayTopLayerMap[id]; }
    COverlayItemData& GetOverlayItemMiddleLayer(const std::string& id) { return overlayMiddleLayerMap[id]; }
    CObjectiveLensData& GetObjectiveLens() { return objectiveLens; }
    CPixelCalibrationData& GetPixelCalibration() { return pixelCalibration; }
    CPixelCalibrationData& GetUserPixelCalibration() { return userPixelCalibration; }
    CXYStagePositionData& GetXyStagePosition() { return xyStagePosition; }
    CImagingAreaData& GetImagingAreaData() { return imagingAreaData; }
    void SetSampleInfo(CWsiCommonparam_SampleInfo info) { sampleInfo = std::move(info); }
    void SetScanInfo(CWsiCommonparam_ScanInfo info) { scanInfo = std::move(info); }
    void SetMacropImageInfo(const CWsiCommonparam_MacroImageInfo& info) { macroImageInfo = info; }
    CWsiCommonparam_SampleInfo& GetSampleInfo() { return sampleInfo; }
    CWsiCommonparam_ScanInfo& GetScanInfo() { return scanInfo; }
    CWsiCommonparam_MacroImageInfo& GetMacroImageInfo() { return macroImageInfo; }
    void SetAxis(const std::string& name, CAxisData axis) { axisMap[name] = std::move(axis); }
    CAxisData& GetAxis(const std::string& name) { return axisMap[name]; }
    std::map<std::string, CAxisData>& GetAxisMap() { return axisMap; }
    std::vector<std::string> GetAxisList() const { return axisNameList; }
    std::vector<CAxisData> GetAxisData() const { return axisDataList; }
    std::vector<std::string> GetAcqAxisList() const { return acqAxisNameList; }
    std::vector<CAxisData> GetAcqAxisData() const { return acqAxisDataList; }
    // ---- (builders and readers of these subtrees: add below this line)
    // Regions of interest. The copy getters give a default region for an
    // unknown id without adding it to the map.
    CRoiData GetAnalysisRoi(int32_t id) const;
    CRoiData GetImagingRoi(int32_t id) const;
    // Model words to XML texts; an output is assigned only when a row of the
    // mapping names it.
    static void ConvertRoiTypeAndShape(const CRoiData& roi, std::string& roiType, std::string& shape);
    // XML texts read into type and shape back to model words, in place.
    static void ConvertRoiTypeAndShape(CRoiData& roi);
    // Corner search with the inclusive comparisons of CPointData; an empty
    // list is an internal assertion.
    static CPointData GetMin(const std::vector<CPointData>& points);
    static CPointData GetMax(const std::vector<CPointData>& points);
    // The bounding box, sizes counting both end pixels; x and y are kept
    // sign-extended. An empty list is an internal assertion.
    static CMN_RECT ToRect(const std::vector<CPointData>& points);
    // Four points only (else an internal assertion).
    static bool IsEqualX(const std::vector<CPointData>& points);
    static bool IsEqualY(const std::vector<CPointData>& points);
    // Two opposite corners, or four corners of an axis-parallel rectangle.
    static bool IsRect(const std::vector<CPointData>& points);
    // "marker:coordinates" of a point, a rectangle or a line.
    static void AppendElementPoint(xercesc::DOMDocument* document, xercesc::DOMElement* parent, int32_t x,
                                   int32_t y);
    static void AppendElementRect(xercesc::DOMDocument* document, xercesc::DOMElement* parent, int32_t x, int32_t y,
                                  int32_t width, int32_t height);
    static void AppendElementLine(xercesc::DOMDocument* document, xercesc::DOMElement* parent, int32_t x1,
                                  int32_t y1, int32_t x2, int32_t y2);
    // Whether the region element of the ROI keeps all its points: false when
    // its type and shape name a region that stores no coordinates for that
    // many points (a point region with several, a line with one, ...). An
    // empty list, and a type and shape of no region, count as kept.
    static bool KeepsPoints(const CRoiData& roi);
    // One region element, not yet attached. A multipoint region takes the
    // next process-wide order number.
    static xercesc::DOMElement* AddNodeRoi(xercesc::DOMDocument* document, const std::string& elementName,
                                           const std::string& xsiType,
                                           const std::pair<const int32_t, CRoiData>& entry);
    // Every imaging region as "commonimage:region", appended to parent.
    void AddNodeRegion(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    // Sets x and y from the attributes "x" and "y" that are present.
    void ReadAttributeXY(const xercesc::DOMNamedNodeMap* attributes, int32_t& x, int32_t& y) const;
    // Appends the point, line ends or rectangle corners of one
    // "marker:coordinates" element to roi.points.
    void ReadNodeMarkerCoordinates(const xercesc::DOMNode* node, CRoiData& roi) const;
    CRoiData ReadNodeRoi(xercesc::DOMDocument* document, const xercesc::DOMNode* node) const;
    // Sets the multipoint order numbers back to 1 (tests only).
    static void ResetOrderFactorForTesting();

    // Annotations and overlay items. The copy getter gives a default
    // annotation for an unknown id without adding it to the map.
    CAnnotationData GetAnnotationRoi(const std::string& id) const;
    // A type or shape outside the mapping is an internal assertion.
    static void ConvertAnnotationTypeAndShape(const CAnnotationData& annotation, std::string& type,
                                              std::string& shape);
    static std::string ConvertAnnotationXsiType(const std::string& type);
    static std::string ConvertOverlayType(const std::string& overlayType);
    // The annotation element with its region info (not yet given a shape).
    static void GetNodeAnnotation(xercesc::DOMDocument* document, const std::string& objectId,
                                  const CAnnotationData& annotation, xercesc::DOMElement*& annotationElement,
                                  xercesc::DOMElement*& regionElement);
    static void AppendElementCoordinateSystemAnnotationType(xercesc::DOMDocument* document, const std::string& type,
                                                            xercesc::DOMElement* parent,
                                                            xercesc::DOMElement* annotationElement);
    void AddNodeAnnotation(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeAuxiliarie(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeAnnotations(xercesc::DOMDocument* document) const;
    void AddNodeAuxiliaries(xercesc::DOMDocument* document) const;
    static void AppendElementOverlayColor(xercesc::DOMDocument* document, xercesc::DOMElement* parent, int32_t red,
                                          int32_t green, int32_t blue);
    static void AddNodeOverlay(xercesc::DOMDocument* document, xercesc::DOMNode* parent,
                               xercesc::DOMElement* layer, const std::string& objectId,
                               const COverlayItemData& item);
    void AddNodeOverlayTopMiddleLayer(xercesc::DOMDocument* document) const;

    // Colour bars of an annotation section text between image pixels and
    // colour-bar units (corner code, size in ten-thousandths of the image).
    // True when the text held a colour bar; only then is it rewritten.
    static constexpr int32_t kColorBarToScreen = 0;
    static constexpr int32_t kColorBarToBar = 1;
    bool ConvertAnnotationToScreen(int32_t width, int32_t height, std::string& xml) const;
    bool ConvertAnnotationToBar(int32_t width, int32_t height, std::string& xml) const;
    bool ConvertAnnotation(int32_t direction, int32_t width, int32_t height, std::string& xml) const;
    // After an edit of a text whose bars were shown in pixels (stored: the
    // text before it, in colour-bar units): a bar of xml whose rectangle
    // equals its stored one in pixels gets the stored units back exactly,
    // every other bar is converted to units. True when xml held a bar.
    bool ConvertEditedAnnotationToBar(int32_t width, int32_t height, const std::string& stored,
                                      std::string& xml) const;
    struct ColorBarRectangle {
        int32_t x, y, width, height;
        bool operator==(const ColorBarRectangle& other) const
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };
    // Called per rectangle of a colour bar (annotation object id, index of the
    // rectangle within it); what it leaves in the rectangle is written back.
    using ColorBarVisit = std::function<void(const std::string&, size_t, ColorBarRectangle&)>;
    bool ForEachColorBarRectangle(xercesc::XercesDOMParser& parser, const ColorBarVisit& visit) const;
    void VisitColorBar(const std::string& objectId, const xercesc::DOMNodeList* children,
                       const ColorBarVisit& visit) const;
    static void ConvertAnnotationColorBarCoordinatesToScreen(int32_t imageWidth, int32_t imageHeight, int32_t& x,
                                                             int32_t& y, int32_t& width, int32_t& height);
    // A non-positive image size leaves the rectangle as it is.
    static void ConvertAnnotationColorBarCoordinatesToBar(int32_t imageWidth, int32_t imageHeight, int32_t& x,
                                                          int32_t& y, int32_t& width, int32_t& height);
    int32_t GetAttribute(const xercesc::DOMNamedNodeMap* attributes, const std::string& name) const;
    static void SetAttribute(xercesc::DOMNamedNodeMap* attributes, const std::string& name, int32_t value);

    // Microscope configuration.
    void SetObjectiveLens(CObjectiveLensData lens) { objectiveLens = std::move(lens); }
    void SetPixelCalibration(CPixelCalibrationData calibration) { pixelCalibration = calibration; }
    void SetUserPixelCalibration(CPixelCalibrationData calibration) { userPixelCalibration = calibration; }
    void SetXyStagePosition(CXYStagePositionData position) { xyStagePosition = position; }
    void SetImagingAreaData(CImagingAreaData area) { imagingAreaData = area; }
    void AddNodeMicroscopeConfiguration(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void ReadMicroscopeConfiguration(const char* xml, int32_t length);
    void ReadObjectiveLensInfo(const char* xml, int32_t length);

    // Whole-slide parameters. Each reader fills its record once: after a
    // text that held the record it does nothing.
    void AddNodeWsiCommonProperties(xercesc::DOMDocument* document,
                                    xercesc::DOMElement* microscopeConfiguration) const;
    void ReadWsiCommonparamSampleInfo(const char* xml, int32_t length);
    void ReadWsiCommonparamScanInfo(const char* xml, int32_t length);
    void ReadWsiCommonparamMacroImageInfo(const char* xml, int32_t length);

    // Axes. elementName "commonimage:axis" writes image information axes,
    // "commonparam:axis" acquisition axes.
    void AddNodeAxis(xercesc::DOMDocument* document, xercesc::DOMNode* parent, const std::string& elementName) const;
    // The size written for an axis: in a line or point scan the acquisition
    // axes report lines or pixels.
    int32_t CalcAxisInfoMaxSize(bool imageInfoAxis, const std::string& axisName, int32_t storedSize) const;
    // The first imaging region that is not the background one, else the
    // first entry (end of an empty map).
    std::map<int32_t, CRoiData>::const_iterator GetImagingRoi() const;
    // Rewrites the axis elements of an image-properties text from the model,
    // adding an empty axis of that name when the model has none. A text
    // without the anchor elements is an internal assertion (text unchanged).
    void CreateAxis(bool imageInfoAxis, const std::string& axisName, std::string& xml);
    void CreateAxis2(bool imageInfoAxis, const std::string& axisName, std::string& xml);
    static xercesc::DOMElement* SearchInsertAxis(xercesc::DOMDocument* document, bool imageInfoAxis);
    // Removes every direct child of node named name.
    static void DeleteNode(xercesc::DOMDocument* document, xercesc::DOMNode* node, const std::string& name);
    // Index of the first node whose parent is named name; -1 when none.
    static int32_t GetParentNodeIndex(const xercesc::DOMNodeList* nodes, const std::string& name);
    void ReadAxes(const char* xml, int32_t length);
    void ReadAcquisitionAxes(const char* xml, int32_t length);


    // ======== Channels, frames, LUT
    void SetPhaseId(std::string id) { phaseId = std::move(id); }
    void SetGroupId(std::string id) { groupId = std::move(id); }
    void SetGroupName(std::string name) { groupName = std::move(name); }
    CChannelMap* GetAcquisitionChannel() { return &acquisitionChannelMap; }
    void SetFrameData(const std::string& key, CFrameData data) { frameDataMap[key] = std::move(data); }
    CFrameData& GetFrameData(const std::string& key) { return frameDataMap[key]; }
    void SetLut(const std::string& id, CLutData lut) { lutMap[id] = std::move(lut); }
    void SetReferenceLut(const std::string& id, CLutData lut) { referenceLutMap[id] = std::move(lut); }
    std::map<std::string, CLutData>& GetLut() { return lutMap; }
    std::map<std::string, CLutData>& GetReferencetLut() { return referenceLutMap; }
    // ---- (builders and readers of these subtrees: add below this line)
    // Channel maps. The image selector addresses channelMap (main) or
    // referenceChannelMap (reference); any other value is an assertion.
    void SetChannel(tagNOX_XML_IMAGE image, const CChannelMap& channels);
    CChannelMap* GetChannel(tagNOX_XML_IMAGE image);
    CChannelMap* GetChannel() { return &imageChannelMap; }
    // An id of imageChannelMap or of an element channel one level below.
    bool isChannelPresent(const std::string& id) const;
    // The channel of that id, else the first element channel of that id one
    // level below; else a default record is added under the id.
    CChannelData* GetChannelData(const std::string& id);
    CChannelData* GetReferenceChannelData(const std::string& id);

    // Channel elements. The image-information form carries compression,
    // image definition and laser data id; the acquisition form the type,
    // offset, device values and, with a "LAMBDA" axis, the wavelength series.
    bool HasLambdaAxis() const;
    std::string GetChannelType() const;
    void AddNodeChannel(xercesc::DOMDocument* document, xercesc::DOMNode* parent, bool isImageInfo,
                        const std::string& id, const CChannelData& record) const;
    // One element-channel element per entry, nested, before `before` or
    // appended when it is null.
    static void AddNodeElementChannel(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                      const CChannelMap& channels, xercesc::DOMNode* before);
    // The group of the branch's phase (the branch element itself without a
    // phase), or the channel parentId of that branch (null when absent). Not
    // exactly one branch element, or a phase without a group: assertion.
    static xercesc::DOMNode* SearchInsertChannel(xercesc::DOMDocument* document, bool isImageInfo,
                                                 const std::string& unusedId, const std::string& unusedElementId,
                                                 const std::string& parentId);
    // The first element named tagName with that "id" inside the branch.
    static xercesc::DOMElement* SearchChannelId(xercesc::DOMDocument* document, bool isImageInfo,
                                                const std::string& id, const std::string& tagName);
    static xercesc::DOMElement* SearchChannel(xercesc::DOMDocument* document, bool isImageInfo,
                                              const std::string& id);
    static xercesc::DOMElement* SearchElementChannel(xercesc::DOMDocument* document, bool isImageInfo,
                                                     const std::string& id);
    // True when a proper ancestor of node is named name.
    static bool IsParentNode(const xercesc::DOMNode* node, const std::string& name);
    // Adds a channel element with default contents to an image-properties
    // text. elementChannelId must be empty (assertion, text unchanged).
    void CreateChannel(bool isImageInfo, const std::string& id, const std::string& elementChannelId,
                       std::string& xml) const;

    // Channel structure edits of an image-properties text: an empty parentId
    // makes the element channel id a channel of the image information; else
    // the channel id becomes an element channel of parentId in both branches.
    // Nothing to promote returns the text byte for byte.
    void EditChannelStructure(const std::string& id, const std::string& parentId, std::string& xml) const;
    void ToElementChannel(xercesc::DOMDocument* document, bool isImageInfo, const std::string& id,
                          const std::string& parentId) const;
    // What a move keeps of a channel element: order, name, depth, bit count.
    CChannelData ReadNodeChannel(const xercesc::DOMNode* node) const;
    // The child before which moved element channels go; null: append.
    static xercesc::DOMNode* SearchInsertElementChannel(const xercesc::DOMNode* channel);

    // Channel readers of an image-properties text.
    void ReadImageChannelInfo(const char* xml, int32_t length);
    void ReadImageChannelInfo(xercesc::DOMDocument* document);
    void ReadImageChannelInfoCore(const xercesc::DOMNode* channel);
    void ReadAcquisitionChannelInfo(const char* xml, int32_t length);

    // Frame keys: "l<i>", "z<i>", "t<i>" in this order, each optional (index
    // 1), then "_". A key without "_" or with its letters out of order is an
    // assertion. positions holds the first "l", "z", "t", "_" (npos: none).
    static void GetAxisFromFrameIndex(const std::wstring& key, const size_t (&positions)[4], size_t letter,
                                      int32_t& index);
    static int32_t GetAxisFromFrameIndex(const wchar_t* key, int32_t& lambda, int32_t& z, int32_t& t);
    // The frame's position on an axis from the key and the axis record; an
    // axis name other than "TIMELAPSE", "ZSTACK", "LAMBDA" is an assertion.
    static double GetFrameAxisPosition(const std::string& axisName, const CAxisData& axis, const std::string& key);
    void AddNodeDefaultAxisValue(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                 const std::string& key) const;
    void AddNodeFrameProperties(xercesc::DOMDocument* document, const std::string& key, const std::string& channelId,
                                const CFrameData& frame) const;
    // Sums over the element channels of the map's first channel.
    static int32_t GetTotalDepth(const CChannelMap& channels);
    static int32_t GetTotalBitCount(const CChannelMap& channels);
    // The first channel has exactly the element types "RED", "GREEN", "BLUE".
    static bool IsColorChannel(const CChannelMap& channels);
    // False (outputs untouched) for an empty map.
    static bool GetFramePropertiesImageDefinition(const CChannelMap& channels, std::string& colorType,
                                                  int32_t& depth, int32_t& bitCount);
    // Rewrites the image definition from channelMap; -1 keeps a size. No
    // channels: the text is unchanged.
    void EditFramePropertiesImageDefinition(int32_t width, int32_t height, std::string& xml) const;
    // Rewrites the positions of the axes the frame data holds; a key without
    // frame data leaves the text unchanged.
    void EditAxisPosition(const std::string& key, std::string& xml) const;
    // The position text of the axis; out unchanged when none matches.
    static void ReadAxisPosition(xercesc::XercesDOMParser& parser, const std::string& axisName, std::string& out);
    // Elements lacking an attribute a search compares are passed over.
    static xercesc::DOMElement* SearchFrameAdditionalData(xercesc::DOMDocument* document,
                                                          const std::string& channelId, const std::string& typeName);
    // Appended to the root element, whichever device wrote the frame.
    static void AddNodeAdditionalData(xercesc::DOMDocument* document, const CFrameAdditionalData& entry);
    static xercesc::DOMElement* SearchStimulationRoi(xercesc::DOMDocument* document, int32_t id);
    // A document without "commonframe:stimulationRegion" is an assertion.
    static void AddNodeStimulationRoi(xercesc::DOMDocument* document, const std::pair<const int32_t, CRoiData>& entry);

    // LUT texts. An id ending in "_ref" addresses referenceLutMap without it.
    CLutData& GetLut(std::string id);
    // Plane P is looked up under P, then "lut:" + P (as read back).
    static void AddElementLutParam(xercesc::DOMDocument* document, xercesc::DOMElement* parent, CLutData record,
                                   const std::string& plane);
    static void AddNodeLut(xercesc::DOMDocument* document, const CLutData& record);
    // A LUT text of neutral values around the table text; the model is untouched.
    static void CreateLutInfo(const char* table, std::string& out);
    static void ReadLutData(const char* xml, int32_t length, std::string& table);
    void ReadLutInfo(const char* xml, int32_t length, const std::string& channelId);


    // ======== Acquisition nodes of laser-scanning and camera devices
    void SetLaserInfo(const std::string& channelId, CLaserParam param) { laserParamMap[channelId] = std::move(param); }
    CLaserParam& GetLaserInfo(const std::string& channelId) { return laserParamMap[channelId]; }
    std::map<std::string, CLaserInfo>& GetLaserInfoMap() { return laserInfoMap; }
    void SetBrightnessAdjustmentInfo(double z, CBrightnessAdjustmentInfo info)
    {
        brightnessAdjustmentMap[z] = std::move(info);
    }
    CBrightnessAdjustmentInfo& GetBrightnessAdjustmentInfo(double z) { return brightnessAdjustmentMap[z]; }
    std::map<std::string, CPmtParam>& GetPmtInfo() { return pmtParamMap; }
    CScannerSettings& GetScannerSettings() { return scannerSettings; }
    void SetCameraParam(CCameraParamData data) { cameraParam = std::move(data); }
    CCameraParamData& GetCameraParam() { return cameraParam; }
    void SetCameraChannelParam(const std::string& id, CCameraChannelParamData data)
    {
        cameraChannelParams[id] = std::move(data);
    }
    std::map<std::string, CCameraChannelParamData>& GetCameraChannelParams() { return cameraChannelParams; }
    void SetContrastFilter(double value) { contrastFilter = value; }
    double& GetContrastFilter() { return contrastFilter; }
    void SetGammaCorrection(double value) { gammaCorrection = value; }
    double& GetGammaCorrection() { return gammaCorrection; }
    void SetSharpnessFilter(double value) { sharpnessFilter = value; }
    double& GetSharpnessFilter() { return sharpnessFilter; }
    std::string& strExposureMode() { return exposureMode; }
    CHdrInfoData& GetHdrInfoData() { return hdrInfoData; }
    CINDUSTRY_Info& GetIndustryInfo() { return industryInfo; }
    CINDUSTRY_HeightSettings& GetIndustryHeightSettings() { return industryHeightSettings; }
    CINDUSTRY_DailyCheck& GetIndustryDailyCheckInfo() { return industryDailyCheck; }
    std::map<std::string, CINDUSTRY_IntesityInfo>& GetIntesityInfo() { return intensityInfoMap; }
    // ---- (builders and readers of these subtrees: add below this line)
    // The phase with its group and channels; the acquisition form of a
    // laser-scanning device adds one imaging laser per laser record.
    void AddNodePhase(xercesc::DOMDocument* document, xercesc::DOMElement* parent, bool isImageInfo) const;
    // One main laser per laser record; the caller checks the device type.
    void AddNodeMainLaser(xercesc::DOMDocument* document, xercesc::DOMElement* imagingParam) const;
    // Channel ids to laser data ids, once per generator; then the laser
    // values of every channel whose id a laser element carries.
    void ReadLaserInfo(const char* xml, int32_t length);
    void ReadImagingMainLaserInfo(const char* xml, int32_t length);
    void ReadLsmMainLaserInfo(const char* xml, int32_t length);
    // Scanner settings, zoom area and brightness adjustment of a
    // laser-scanning acquisition; the caller checks the device type.
    void AddNodeScannerSettings(xercesc::DOMDocument* document, xercesc::DOMElement* acquisition) const;
    void AddNodeLsmparamArea(xercesc::DOMDocument* document, xercesc::DOMElement* imagingParam) const;
    void AddNodeBrightnessAdjustment(xercesc::DOMDocument* document, xercesc::DOMElement* imagingParam) const;
    // Read once: the scanner settings until a matching speed element was
    // met, the detector settings until one entry was stored.
    void ReadScannerSettings(const char* xml, int32_t length);
    void ReadPMTInfo(const char* xml, int32_t length);

    // Industrial parameters. The HDR settings are only written, the rest
    // only read.
    void SetHdrInfoData(CHdrInfoData data) { hdrInfoData = std::move(data); }
    void AddNodeCcdHdr(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    // Reads in full on every call.
    void ReadIndustryInfo(const char* xml, int32_t length);
    // Reads until the imaging parameters' product data had any child.
    void ReadIndustryHeightSettings(const char* xml, int32_t length);
    // Reads until one axis result was stored.
    void ReadIndustryDailyCheckInfo(const char* xml, int32_t length);

    // Camera parameters. The record under id, created when new; its
    // channelId becomes id.
    CCameraChannelParamData& FindCameraChannelParam(const std::string& id);
    std::map<std::string, CCameraChannelParamData>& GetCameraChannelParamData() { return cameraChannelParams; }
    // The camera builders; the caller checks the device type. The zoom
    // magnification is written only when given, the colour depth from the
    // main image's first channel.
    void AddNodeCameraparamImageCommon(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeColorDepth(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeCameraparamImageSize(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeCameraparamIntegration(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeCameraparamExposureMode(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeCameraparamChannelParam(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeCameraparamGammaCorrection(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeCameraparamWhiteBalance(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeSharpnessFilter(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    void AddNodeContrastFilter(xercesc::DOMDocument* document, xercesc::DOMElement* parent) const;
    // Read until a manual white balance was met / until a channel record exists.
    void ReadCameraParamInfo(const char* xml, int32_t length);
    void ReadCameraAeInfo(const char* xml, int32_t length);


    // ======== Reference image, image-properties skeleton, section generation,
    // ======== element paths, experiment information
    std::map<std::string, CImageProcessingInfo>& GetImageProcessingInfo() { return imageProcessingInfoMap; }
    CQDExperimentInfo& GetQDExperimentInfo() { return experimentInfo; }
    const CKeyPresenceList& GetExperimentKeyPresenceList() const { return experimentKeyPresenceList; }
    // ---- (builders and readers of these subtrees: add below this line)
    // Reference image: per reference channel a channel document and an
    // image-definition document, each built into its template. The record of
    // id is taken through the map's index operation (an unknown id gains a
    // default record) and copied; image 1 addresses referenceChannelMap.
    void AddNodeChannelRef(xercesc::DOMDocument* document, tagNOX_XML_IMAGE image, const std::string& id);
    void AddNodeImageDefinition(xercesc::DOMDocument* document, const std::string& id);
    // Readers over a reference list document (the accessor writes it): its
    // first "list" names device documents by path, their first "list" the
    // channel and image-definition documents, each parsed from its file as
    // hardened as a section text. A listed name that is not a readable
    // regular file throws as a parse failure would. Width and height start
    // at 0; a later image definition overwrites an earlier one.
    void ReadReferenceImageSize(const char* xml, int32_t length, int32_t& width, int32_t& height) const;
    // An image definition applies to the channel read last before it in its
    // device document (the empty id before any).
    void ReadReferenceChannelInfo(const char* xml, int32_t length);
    // One channel element into referenceChannelMap; id becomes its id. One
    // without "id" is passed over, as is an element channel without one.
    void ReadReferenceChannelCore(const xercesc::DOMNode* channel, std::string& id);

    // Experiment information, only read. Empties the experiment channels and
    // experimentKeyPresenceList, then reads the product data of type
    // "qdCommonphase:QDChannel" or "qdMetainfo:QDExperimentInfo" of the first
    // "commonphase:channel" with that id that holds one; product data of
    // another type ends the walk of its channel. Channels without "id" are
    // passed over. Sample name, remark, tag and rating keep their values
    // unless the text gives new ones.
    void ReadQdExperimentInfo(const char* xml, const std::string& channelId, int32_t length);

    // Element-path values: one value deep inside an image-properties text,
    // found by a fixed path of qualified names (optionally with one level
    // whose "id" must equal a channel id). Searches go depth first through
    // the first "commonimage:acquisition" only and end at the first
    // last-level element reached. True when that element was handled.
    struct ElementPathContext;
    struct strElement {
        uint8_t levelCount;
        const char* const* names;  // levelCount qualified names
        uint8_t matchLevel;        // 0: no id condition
        bool (*match)(const strElement& record, int32_t level, const xercesc::DOMNode* node,
                      const ElementPathContext& context);
        bool (*found)(const strElement& record, int32_t level, xercesc::DOMNode* node,
                      ElementPathContext& context);
    };
    // Everything of one read or edit; nothing of it outlives the call.
    struct ElementPathContext {
        CNOXXmlGenerator* generator = nullptr;
        std::string channelId;
        xercesc::XercesDOMParser* parser = nullptr;
        xercesc::DOMDocument* document = nullptr;
        std::variant<std::monostate, std::string, bool, int32_t, double> newValue;
        std::string* xmlOut = nullptr;
    };
    static bool FindXmlElement(ElementPathContext& context, const strElement& record, const char* xml,
                               int32_t length);
    static bool FindXmlElementSub(ElementPathContext& context, const strElement& record, int32_t level,
                                  xercesc::DOMNode* parent);
    static bool FinxXmlElement_Match_IdString(const strElement& record, int32_t level, const xercesc::DOMNode* node,
                                              const ElementPathContext& context);
    // Reads store into imageChannelMap (the channel reads), the Kalman count
    // or cameraParam; an empty or unrecognised text stores nothing. The
    // Kalman count and the zoom are read once and then answered from the model.
    bool ReadEnableDisplayPhoton(const char* xml, int32_t length, const std::string& channelId);
    bool ReadqdCommonphaseInterval(const char* xml, int32_t length, const std::string& channelId);
    bool ReadqdCommonphaseBackgroundIntensity(const char* xml, int32_t length, const std::string& channelId);
    bool ReadqdLsmparamAccumulateKalmanCount(const char* xml, int32_t length, int32_t* count);
    bool ReadINDUSTRY_ZoomMagnification(const char* xml, int32_t length, double* value);
    void ReadEnableDisplayPhoton_found_set(const std::string& channelId, CChannelData::ePhoton value);
    void ReadqdCommonphaseInterval_found_set(const std::string& channelId, double value);
    void ReadqdCommonphaseBackgroundIntensity_found_set(const std::string& channelId, int32_t value);
    void ReadqdLsmparamAccumulateKalmanCount_found_set(int32_t value);
    void ReadINDUSTRY_ZoomMagnification_found_set(double value);
    // Edits rewrite xml (its first length bytes are parsed) only when the
    // stored value differs; integers are written "%d", doubles "%.1f".
    bool EditEnableDisplayPhoton(std::string& xml, int32_t length, const std::string& channelId,
                                 const std::string& newText);
    // A cached zoom takes the value the text holds afterwards.
    bool EditINDUSTRY_ZoomMagnification(std::string& xml, int32_t length, double value);
    bool EditCameraExposureMode(std::string& xml, int32_t length, const std::string& newText);
    // False, text unchanged, when the element has no "locked" attribute.
    bool EditCameraAeInfo_locked(std::string& xml, int32_t length, const std::string& channelId, bool locked);
    bool EditCameraAeInfo_sflMode(std::string& xml, int32_t length, const std::string& channelId, bool value);
    bool EditCameraAeInfo_autoExposureType(std::string& xml, int32_t length, const std::string& channelId,
                                           const std::string& newText);
    bool EditCameraAeInfo_targetValue(std::string& xml, int32_t length, const std::string& channelId, int32_t value);
    bool EditCameraAeInfo_exposureAdjustment(std::string& xml, int32_t length, const std::string& channelId,
                                             int32_t value);
    bool EditCameraAeInfo_maxExposureTime(std::string& xml, int32_t length, const std::string& channelId,
                                          double value);
    bool EditCameraAeInfo_spotSize(std::string& xml, int32_t length, const std::string& channelId, double value);
    bool EditCameraAeInfo_manualExposureTime(std::string& xml, int32_t length, const std::string& channelId,
                                             double value);

    // Image-properties skeleton: processing, image information and
    // acquisition, each appended to the root in this order by generation.
    // The camera form of the processing subtree carries the processing
    // history in ascending id order. A device type other than laser
    // scanning or camera is an assertion before anything of the acquisition
    // is attached.
    void AddNodeProcessing(xercesc::DOMDocument* document);
    void AddNodeImageInfo(xercesc::DOMDocument* document);
    void AddNodeAcquistion(xercesc::DOMDocument* document);
    static void AddNodeConfiguration(xercesc::DOMDocument* document, xercesc::DOMElement* parent);

    // Section generation: out becomes the text of the section type. frameId
    // names the frame of FRAME_PROPERTIES; channelId the LUT's channel, the
    // reference channel or the frame's image key; referencePart "Channel"
    // chooses the reference channel text, anything else its image
    // definition. EVENT_LIST is the template as it stands; a type without a
    // template gives "".
    void Generate(tagNOXL_SectionType type, const std::string& frameId, const std::string& channelId,
                  const std::string& referencePart, std::string& out);
    // Each driver takes the template in text and leaves the section there.
    void GenerateFILE_INFORMATION(std::string& text);
    void GenerateIMAGE_PROPERTIES(std::string& text);
    void GenerateIMAGE_ANNOTATION(std::string& text);
    void GenerateIMAGE_OVERLAY_ITEM(std::string& text);
    void GenerateIMAGE_LUT(std::string& text, CLutData& lut);
    // referencePart "Channel" (exactly) builds the channel text, anything
    // else the image definition.
    void GenerateREFERENCE_IMAGE_INFORMATION(std::string& text, const std::string& channelId,
                                             const std::string& referencePart);
    // A frame the model does not hold is written from a default record.
    void GenerateFRAME_PROPERTIES(std::string& text, const std::string& frameId, const std::string& channelId);


private:
    // ---- Helpers of the core (parse, walk, record) --------------------------
    void RecordPropertyKey(const std::string& key) { propertyKeyPresenceList.Add(key); }
    void RecordExperimentKey(const std::string& key) { experimentKeyPresenceList.Add(key); }

    // ---- Private helpers: regions, annotations, configuration, WSI, axes ----
    // One axis element as AddNodeAxis and CreateAxis write it.
    xercesc::DOMElement* BuildAxisElement(xercesc::DOMDocument* document, const std::string& elementName,
                                          bool imageInfoAxis, const CAxisData& axis) const;
    // The fields of one axis element; acquisition axes record their keys and
    // leave the focus parameters unread.
    CAxisData ReadAxisElement(const xercesc::DOMNode* axisElement, bool imageInfoAxis);
    // Walks an image-properties text down to each "root:productData" and
    // hands every child of it to visit.
    template <typename Visit>
    void ForEachProductDataChild(const char* xml, int32_t length, Visit&& visit) const;
    // Reads a sample or scan record once: its one number with its key, and
    // its text fields.
    template <typename Record, typename TextRows>
    void ReadWsiRecord(const char* xml, int32_t length, const char* element, Record& record,
                       const char* numberElement, const char* numberKey, int32_t Record::*number,
                       const TextRows& texts);


    // ---- Private helpers: channels, frames, LUT ----------------------------
    // The acquisition branch fills order and device name of channels the
    // image information already gave.
    void CompleteChannelsFromAcquisition(xercesc::DOMDocument* document);
    // Calls visit(channel) for each channel element of the branch's phases
    // and groups.
    template <typename Visit>
    static void ForEachBranchChannel(xercesc::DOMDocument* document, const char* branch, Visit&& visit);
    // One "commonframe:axisValue" with its type and position, appended.
    static void AppendAxisValue(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                const std::string& axisName, double position);


    // ---- Private helpers: acquisition nodes ---------------------------------
    // One child of the imaging parameters' product data: the light
    // parameter or an intensity range.
    void ReadIndustryProductItem(const xercesc::DOMNode* item);
    // The laser data id of the main image's channel; empty for an unknown one.
    std::string LaserDataIdOfChannel(const std::string& channelId) const;
    // The laser data ids of the channels in the phases' groups below branch.
    void ReadChannelLaserDataIds(const xercesc::DOMNode* branch, const char* laserDataIdElement);
    // A filter element with its value and a constant "true" enable.
    static void AddNodeFilter(xercesc::DOMDocument* document, xercesc::DOMElement* parent, const char* name,
                              double value);
    // The locked attribute and the values of one "cameraparam:autoExposure".
    void ReadCameraAutoExposure(const xercesc::DOMNode* autoExposure, const std::string& id);


    // ---- Private helpers: reference image, skeleton, generation, paths ------
    // Width and height from the children of parent named so, in order, until
    // both were read non-zero; each converted with ToNum. One not met stays
    // empty.
    void ReadSizeChildren(const xercesc::DOMNode* parent, const char* widthName, const char* heightName,
                          std::optional<int32_t>& width, std::optional<int32_t>& height) const;
    // One experiment product data element and one experiment channel entry.
    void ReadExperimentProductData(const xercesc::DOMNode* productData);
    CQDExperimentChannelInfo ReadExperimentChannel(const xercesc::DOMNode* channel);
    void ReadExperimentDyeingParam(const xercesc::DOMNode* dyeingParam, CQDExperimentDyeingParam& param);
    void RecordExperimentValueKeys();
    // The Z drive named by the acquisition axes and the brightness adjustment.
    static constexpr char kZDriveUnitType[] = "Motor";
    // The imaging regions with the given type, the acquisition axes and the
    // Z drive type, appended to the imaging parameters.
    void AddNodeImagingRegionAndAxes(xercesc::DOMDocument* document, xercesc::DOMElement* imagingParam,
                                     const char* roiType) const;
    // Parses text, lets build(parser, document) fill it and writes it back.
    template <typename Build>
    static void FillTemplate(std::string& text, Build&& build);


    // ---- The model store, in declaration order ------------------------------
    // A tagNOXW_DeviceType, kept as its number: a value outside the
    // enumeration must reach the template choice to be asserted on.
    int32_t deviceType = NOXW_DEVICE_LSM;
    std::string fileInfoComment;
    std::map<std::string, CLutData> lutMap;
    std::map<std::string, CLutData> referenceLutMap;  // by channel id without "_ref"
    std::map<std::string, CAxisData> axisMap;
    CGeneralData generalData;
    CWorkInfo workInfo;
    CIdInfo idInfo;
    CSystemData systemData;
    std::map<int32_t, CRoiData> analysisRoiMap;
    std::map<int32_t, CRoiData> imagingRoiMap;  // -1: the background ROI
    std::map<std::string, CAnnotationData> annotationMap;
    std::map<std::string, COverlayItemData> overlayTopLayerMap;
    std::map<std::string, COverlayItemData> overlayMiddleLayerMap;
    std::map<std::string, CFrameData> frameDataMap;
    std::string phaseId;
    std::string groupId;
    std::string groupName;
    std::string exposureMode;
    CChannelMap channelMap;             // main image, write mode
    CChannelMap referenceChannelMap;    // reference image
    CChannelMap imageChannelMap;        // read from an image-properties text
    CChannelMap acquisitionChannelMap;  // read from the acquisition branch
    CImageInfoData imageInfo;
    CImageInfoData referenceImageInfo;
    std::map<std::string, CCameraChannelParamData> cameraChannelParams;
    CCameraParamData cameraParam;
    CObjectiveLensData objectiveLens;
    CPixelCalibrationData pixelCalibration;
    CPixelCalibrationData userPixelCalibration;
    CXYStagePositionData xyStagePosition;
    CImagingAreaData imagingAreaData;
    CHdrInfoData hdrInfoData;
    double contrastFilter = 0.0;
    double gammaCorrection = 0.0;
    double sharpnessFilter = 0.0;
    std::map<double, CBrightnessAdjustmentInfo> brightnessAdjustmentMap;  // by Z position
    std::map<std::string, CLaserParam> laserParamMap;
    std::map<std::string, CPmtParam> pmtParamMap;
    std::map<std::string, CLaserInfo> laserInfoMap;
    CWsiCommonparam_MacroImageInfo macroImageInfo;
    CWsiCommonparam_ScanInfo scanInfo;
    CWsiCommonparam_SampleInfo sampleInfo;
    CQDExperimentInfo experimentInfo;
    CScannerSettings scannerSettings;
    std::map<std::string, CImageProcessingInfo> imageProcessingInfoMap;
    std::vector<std::string> axisNameList;
    std::vector<CAxisData> axisDataList;
    std::vector<std::string> acqAxisNameList;
    std::vector<CAxisData> acqAxisDataList;
    CINDUSTRY_DailyCheck industryDailyCheck;
    CINDUSTRY_Info industryInfo;
    CINDUSTRY_HeightSettings industryHeightSettings;
    std::map<std::string, CINDUSTRY_IntesityInfo> intensityInfoMap;  // by channel id
    CKeyPresenceList propertyKeyPresenceList;
    CKeyPresenceList experimentKeyPresenceList;  // emptied by each experiment read
    bool hasAccumulateKalmanCount = false;
    int32_t accumulateKalmanCount = 0;  // meaningful only while hasAccumulateKalmanCount
};

// Sets the "objectId" and "name" attributes of a stimulation ROI element to
// the region's values, each only where the element already has it.
void EditNodeStimulationRoi(xercesc::DOMDocument* document, xercesc::DOMElement* roiElement,
                            const std::pair<const int32_t, CRoiData>& entry);
