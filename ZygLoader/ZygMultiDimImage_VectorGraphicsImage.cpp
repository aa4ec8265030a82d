// Regions of interest of a stack, read from its measurement blobs: version
// 4 holds a UTF-16 XML document, version 3 one tag tree per drawn object.
#include "ZygLoader/ZygMultiDimImage_VectorGraphicsImage.h"

#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "ZygLoader/ZygDataFieldForBlob.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

using Points = std::vector<CVectorGraphicsPoint*>;
using Regions = std::vector<CVectorGraphicsImage*>;

constexpr uint32_t kRoiXmlBlobVersion = 4;
constexpr uint32_t kRoiTagTreeBlobVersion = 3;
// This is the first word inside the payload, not the blob's version from the metadata; the two
// happen to have the same value and are checked in different places.
constexpr uint32_t kRoiXmlPayloadType = 4;
// The XML size counts the 2-byte byte-order mark before the text.
constexpr uint32_t kByteOrderMarkSize = 2;
// Compared as one 16-bit value, so a payload whose bytes are swapped reads as 0xFFFE and fails the
// check.
constexpr uint16_t kByteOrderMark = 0xFEFF;
// The payload's type and XML size words before the byte-order mark.
constexpr uint64_t kRoiXmlHeaderSize = 8;
// A stored point (10.5, 20) becomes (10, 19.5) in the region.
constexpr double kPixelCentreShift = 0.5;

constexpr const char* kObjectListKey = "measure:ObjectList";
constexpr const char* kObjectNameKey = "measure:ObjectName";
constexpr const char* kShapeClassKey = "measure:ShapeClass";
constexpr const char* kShapePointsKey = "measure:ShapePoints";
constexpr const char* kObjectTypeKey = "measure:ObjectType";
constexpr const char* kKeyAttribute = "Key";

// pugixml gives a missing node the name "", so an absent element fails the comparison like a
// wrongly named one; the asserts on the XML structure rely on this.
bool Named(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// atof in the classic locale, whatever locale the host has set.
double ClassicAtof(const char* text)
{
    // Made once, on the first call, and kept for the life of the process. Under a host locale with
    // a decimal comma, plain atof would stop at the point and read "1.5" as 1.
    static const locale_t classic = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, classic);
}

// The number an element holds as its text.
double NumberOf(const pugi::xml_node& element) { return ClassicAtof(element.first_child().value()); }

// The text of a wide field of a tag tree; its NUL must lie inside the field.
std::wstring FieldText(CArrayStartAndSize<wchar_t>* field)
{
    VORDAL_ASSERT(field != nullptr);
    return std::wstring(field->Arr, CheckLen(*field));
}

// The stack's blob fields in reading order: the stack's own, its frames',
// its channels', then the document's.
std::vector<CZygDataField*> RoiBlobFields(CZygMetaDataForMultiDimImg& stack, CZygImgDoc& doc)
{
    // The order matters: a region's ID is its index in the image list, so reordering these loops
    // renumbers the regions. Blobs of every kind are collected; VectorGraphicsImages_initFromBlob
    // later passes over those that hold no measurements.
    std::vector<CZygDataField*> fields;
    for (CZygMetaDataForZygLayerBlob* blob : *stack.ZygLayerBlobs()) {
        fields.push_back(blob->DbgNode());
    }
    for (CZygMetaDataForImgFrame* frame : *stack.ImgFrames()) {
        for (CZygMetaDataForFrameBlob* blob : *frame->FrameBlobs()) {
            fields.push_back(blob->DbgNode());
        }
    }
    for (CZygMetaDataForChannelProp* channel : *stack.ChannelProps()) {
        for (CZygMetaDataForChannelBlob* blob : *channel->ChannelBlobs()) {
            fields.push_back(blob->DbgNode());
        }
    }
    // These blobs hang on the document and not on the stack, and their regions get the highest IDs
    // because they come last. A document without this collection simply adds none.
    if (CZygMetaDataForImgColl* collection = doc.MetaData().ImgColl()) {
        for (CZygMetaDataForZygFileBlob* blob : *collection->ZygFileBlobs()) {
            fields.push_back(blob->DbgNode());
        }
    }
    return fields;
}

// Reads the XML text of a version-4 payload into text; the header words
// are checked, and the size against the blob and the file, before any of
// the text is read.
void ReadRoiXmlText(CZygImgDoc& doc, CZygDataFieldForBlob& blob, std::vector<char>& text)
{
    // The reads below continue from this position one after the other: type word, size word,
    // byte-order mark, text. Their order is the payload's layout.
    doc.Seek(blob.Offset(), CommonUtil::BfrSeekDirection::BEGIN);
    VORDAL_ASSERT(doc.ReadUInt32() == kRoiXmlPayloadType);
    const uint32_t xmlSizeInBytes = doc.ReadUInt32();
    // UTF-16 units take two bytes, hence the even size. The lower bound keeps the subtraction of
    // the mark's size below from wrapping: a size of 0 would give 4294967294.
    VORDAL_ASSERT(xmlSizeInBytes % 2 == 0 && xmlSizeInBytes >= kByteOrderMarkSize);
    // The header size is 64-bit, so the sum cannot wrap even for the largest 32-bit size. An XML
    // size of 100 needs a blob of at least 108 bytes.
    VORDAL_ASSERT(kRoiXmlHeaderSize + xmlSizeInBytes <= blob.DataSizeInBytes());
    VORDAL_ASSERT(blob.Offset() + kRoiXmlHeaderSize + xmlSizeInBytes <= doc.FileSize());
    VORDAL_ASSERT(doc.ReadUInt16() == kByteOrderMark);
    // The buffer counts bytes, not characters, and leaves out the mark: a size of 100 gives 98
    // bytes of text.
    text.resize(xmlSizeInBytes - kByteOrderMarkSize);
    if (!text.empty()) {
        // The read itself happens inside the assert, so the macro must evaluate its argument in
        // every build or the text stays zero-filled.
        VORDAL_ASSERT(doc.ReadData(reinterpret_cast<CommonUtil::Byte*>(text.data()),
                                   static_cast<uint32_t>(text.size()), 0));
    }
}

// Appends a region with the next ID; the points, less 0.5 on both axes,
// move into it and the list is emptied.
void AppendRegion(Regions& images, const std::wstring& name, const zygroi::ShapeKind& kind, Points& points)
{
    OwnedPointers<Points> reduced;
    // With the room reserved first, push_back cannot throw after a new point is allocated, so no
    // point is lost between the allocation and the list.
    reduced.held.reserve(points.size());
    for (const CVectorGraphicsPoint* point : points) {
        reduced.held.push_back(
            new CVectorGraphicsPoint(point->X() - kPixelCentreShift, point->Y() - kPixelCentreShift));
    }
    DeleteAllAndClear(points);
    images.reserve(images.size() + 1);
    // The ID is taken before the region is added: with three regions in the list the new one gets
    // ID 3.
    images.push_back(new CVectorGraphicsImage(static_cast<uint32_t>(images.size()), name, kind.shape, kind.shapeType,
                                              0.0, std::move(reduced.held)));
    // The region has the points now. Clearing the list leaves the holder with none of them,
    // whatever state the move left it in.
    reduced.held.clear();
}

}  // namespace

namespace zygroi {

// pugixml returns empty nodes and strings in place of null, so the chain also works for a missing
// element. Its text is UTF-8 here, whatever encoding the document had.
std::wstring TextOf(const pugi::xml_node& element) { return Utf8ToUtf16(element.first_child().value()); }

}  // namespace zygroi

bool HasAttribute(const pugi::xml_node& element, const char* name, const char* value)
{
    // The loop looks at all attributes because pugixml's lookup by name stops at the first match;
    // with a repeated attribute name, either value can match here.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (std::strcmp(a.name(), name) == 0 && std::strcmp(a.value(), value) == 0) {
            return true;
        }
    }
    return false;
}

bool CZygMultiDimImage::VectorGraphicsImages_init(std::vector<CVectorGraphicsImage*>& images)
{
    // IDs are counted from the list's size, and the handler below deletes the whole list, so it
    // must hold nothing from elsewhere at the start.
    VORDAL_ASSERT(images.empty());
    auto& doc = static_cast<CZygImgDoc&>(ParentImgDoc());
    try {
        for (CZygDataField* field : RoiBlobFields(_MetaData, doc)) {
            auto* blob = dynamic_cast<CZygDataFieldForBlob*>(field);
            VORDAL_ASSERT(blob != nullptr);
            // A blob that cannot be read loses its own regions only.
            if (!VectorGraphicsImages_initFromBlob(*blob, images)) {
                // A blob that returns false has added no region yet, as both false results come
                // before the first append, so there is nothing to take back and the IDs stay
                // without gaps.
                VLOG("Warning: skipping measurement blob %u of version %u (payload at %llu) of stack %u: its "
                     "regions cannot be read!",
                     blob->BlobId(), blob->BlobVersion(), static_cast<unsigned long long>(blob->Offset()), ID());
            }
        }
    } catch (...) {
        // Unlike a false result, an exception drops the regions of all blobs read so far: the
        // caller gets an empty list along with the exception.
        DeleteAllAndClear(images);
        throw;
    }
    return true;
}

bool CZygMultiDimImage::VectorGraphicsImages_initFromBlob(CZygDataFieldForBlob& blob,
                                                          std::vector<CVectorGraphicsImage*>& images)
{
    // Other kinds of blob count as done, not as failed, so the caller logs no warning for them.
    if (!CZygImgDoc::IsZygBlobIdForAnyMeasurements(static_cast<CZygImgDoc::ZygBlobID>(blob.BlobId()))) {
        return true;
    }
    auto& doc = static_cast<CZygImgDoc&>(ParentImgDoc());
    if (blob.BlobVersion() == kRoiXmlBlobVersion) {
        std::vector<char> text;
        ReadRoiXmlText(doc, blob, text);
        pugi::xml_document xml;
        // The byte-order mark is already gone, so pugixml detects UTF-16 from the first bytes of
        // the text itself. It parses a copy of the buffer. Empty text gives a parse error and so
        // ends in the false result below.
        const pugi::xml_parse_result parsed =
            xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
        if (!parsed) {
            VLOG("Error: the ROI XML does not parse: %s at byte %lld!", parsed.description(),
                 static_cast<long long>(parsed.offset));
            return false;
        }
        // The nodes are handles into xml, which must outlive this call. A missing root arrives as
        // an empty node and fails the first name check.
        ParseXmlOfRoiBlobV4(xml.child("qrXML"), images);
        return true;
    }
    if (blob.BlobVersion() == kRoiTagTreeBlobVersion) {
        auto* withTags = dynamic_cast<CZygDataFieldForBlobWithZygTags*>(&blob);
        VORDAL_ASSERT(withTags != nullptr);
        // The tag trees must be read before regions can be taken from them.
        if (!doc.ReadMeasureBlobWithZygTags(*withTags)) {
            return false;
        }
        return VectorGraphicsImages_initFromBlobWithZygTags(images, *withTags);
    }
    VLOG("Error: measurement blob version %u is not known!", blob.BlobVersion());
    return false;
}

void CZygMultiDimImage::ParseXmlOfRoiBlobV4(const pugi::xml_node& qrXml, std::vector<CVectorGraphicsImage*>& images)
{
    VORDAL_ASSERT(Named(qrXml, "qrXML"));
    // The path is followed by position: VersionInfo comes first, Holder directly after it,
    // PropertySet first inside Holder. The default parse options drop comments and blank text, so
    // these steps do not land on them, but an additional element in between fails the checks.
    const pugi::xml_node versionInfo = qrXml.first_child();
    VORDAL_ASSERT(Named(versionInfo, "VersionInfo"));
    const pugi::xml_node holder = versionInfo.next_sibling();
    VORDAL_ASSERT(Named(holder, "Holder"));
    const pugi::xml_node propertySet = holder.first_child();
    VORDAL_ASSERT(Named(propertySet, "PropertySet"));
    // Found by its key, so other properties may stand before it. When none matches, the empty node
    // fails the name check below.
    const pugi::xml_node objectList = propertySet.find_child_by_attribute(kKeyAttribute, kObjectListKey);
    VORDAL_ASSERT(Named(objectList, "Property"));
    ReadEachXmlRoi(objectList, images);
}

void CZygMultiDimImage::ReadEachXmlRoi(const pugi::xml_node& objectList, std::vector<CVectorGraphicsImage*>& images)
{
    for (pugi::xml_node object = objectList.first_child(); object; object = object.next_sibling()) {
        if (object.type() != pugi::node_element) {
            continue;
        }
        const pugi::xml_node properties = object.first_child();
        // An object wraps its properties in a single child. An object without children passes too:
        // it yields no properties and is skipped below for want of a shape class.
        VORDAL_ASSERT(!properties.next_sibling());
        std::wstring name;
        std::wstring shapeClass;
        zygroi::ShapeKind kind;
        OwnedPointers<Points> points;
        bool objectTypeSeen = false;
        // Properties may come in any order, and unknown keys are passed over. The values are only
        // gathered here, as the layout needs both the class and the points.
        for (pugi::xml_node property = properties.first_child(); property; property = property.next_sibling()) {
            if (HasAttribute(property, kKeyAttribute, kObjectNameKey)) {
                VORDAL_ASSERT(name.empty());
                name = zygroi::TextOf(property.first_child());
            } else if (HasAttribute(property, kKeyAttribute, kShapeClassKey)) {
                VORDAL_ASSERT(kind.shapeType.empty() && kind.shape.empty());
                ReadRoiTypeAndShape(property, shapeClass, kind.shapeType, kind.shape);
            } else if (HasAttribute(property, kKeyAttribute, kShapePointsKey)) {
                VORDAL_ASSERT(points.held.empty());
                ReadShapePoints(property, points.held);
            } else if (HasAttribute(property, kKeyAttribute, kObjectTypeKey)) {
                // Read, but every object is taken whatever its type.
                VORDAL_ASSERT(!objectTypeSeen);
                objectTypeSeen = true;
            }
        }
        // Holds for ignored and unknown classes and for objects without a class. The skip must
        // come before the layout, which demands a class from the table. Skipped objects use up no
        // ID: of three objects with the second ignored, the others get IDs 0 and 1.
        if (kind.shapeType.empty() && kind.shape.empty()) {
            continue;
        }
        ModifyShapePointsAsPerVordalRequirements(points.held, shapeClass);
        AppendRegion(images, name, kind, points.held);
    }
}

void CZygMultiDimImage::ReadShapePoints(const pugi::xml_node& shapePoints, std::vector<CVectorGraphicsPoint*>& points)
{
    for (pugi::xml_node component = shapePoints.first_child(); component; component = component.next_sibling()) {
        VORDAL_ASSERT(Named(component, "Component"));
        const pugi::xml_node vector = component.first_child();
        VORDAL_ASSERT(Named(vector, "CdVec2"));
        const pugi::xml_node x = vector.first_child();
        VORDAL_ASSERT(Named(x, "double"));
        const pugi::xml_node y = x.next_sibling();
        VORDAL_ASSERT(Named(y, "double"));
        // The smart pointer owns the point until the list has room for it, so a failing reserve
        // does not lose it. X is the first number and y the second.
        auto point = std::make_unique<CVectorGraphicsPoint>(NumberOf(x), NumberOf(y));
        points.reserve(points.size() + 1);
        points.push_back(point.release());
    }
}

bool CZygMultiDimImage::VectorGraphicsImages_initFromBlobWithZygTags(std::vector<CVectorGraphicsImage*>& images,
                                                                     CZygDataFieldForBlobWithZygTags& blob)
{
    for (CZygImgDocMetaData* measurement : blob.MeasObjMetaDatas()) {
        CZygMetaDataForShapeVolume* shapeVolume = measurement->ShapeVolume();
        VORDAL_ASSERT(shapeVolume != nullptr);
        const std::wstring shapeClass = FieldText(shapeVolume->RoiShape());
        CZygMetaDataForShapeVolumeObject* object = shapeVolume->ShapeVolumeObject();
        VORDAL_ASSERT(object != nullptr);
        // The property and its name are demanded of every object, even one whose class is then
        // ignored.
        CZygMetaDataForShapeProperty* property = object->ShapeProperty();
        VORDAL_ASSERT(property != nullptr);
        const std::wstring name = FieldText(property->RoiName());

        zygroi::ShapeKind kind;
        OwnedPointers<Points> points;
        GetShapeAndPoints(shapeClass, *object, kind.shapeType, kind.shape, points.held);
        // As in the XML reader, an object without a shape is passed over and uses up no ID.
        if (kind.shapeType.empty() && kind.shape.empty()) {
            continue;
        }
        AppendRegion(images, name, kind, points.held);
    }
    return true;
}
