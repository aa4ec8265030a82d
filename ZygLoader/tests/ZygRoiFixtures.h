#pragma once
// Measurement blobs for the region-of-interest tests and fuzz seeds: ROI
// XML texts written by hand as UTF-16LE, version-4 payloads around them,
// version-3 objects with their shape tag trees, and containers that carry
// a blob in each of the four places a stack reads.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ZygStackBuilder.h"

namespace vordal::zygtest {

// Blob ids and versions of measurement blobs.
constexpr uint32_t kRoiBlobId = 4;
constexpr uint32_t kRoiXmlVersion = 4;
constexpr uint32_t kRoiTagTreeVersion = 3;

// One "Property" element with a Key attribute and its inner XML.
std::u16string RoiProperty(const std::u16string& key, const std::u16string& inner);
std::u16string RoiName(const std::u16string& name);
std::u16string RoiClass(const std::u16string& shapeClass);
std::u16string RoiType(const std::u16string& type);
// Points as the texts of their two "double" elements.
std::u16string RoiPoints(const std::vector<std::pair<std::u16string, std::u16string>>& points);
// The same for numbers (written in the classic locale).
std::u16string RoiPointsOf(const std::vector<std::pair<double, double>>& points);
// One object: an element holding one property set of the properties.
std::u16string RoiObject(const std::vector<std::u16string>& properties);
// The whole document: qrXML, VersionInfo, Holder, PropertySet and the
// object list holding the objects.
std::u16string RoiXml(const std::vector<std::u16string>& objects);

// A version-4 payload: type, XML size (default: mark + text), byte-order
// mark, UTF-16LE text.
Bytes RoiXmlPayload(const std::u16string& xml, std::optional<uint32_t> xmlSize = {}, uint32_t type = 4,
                    uint16_t byteOrderMark = 0xFEFF);
// A blob field (tag 2024) holding the payload.
ZygField RoiBlob(const Bytes& payload, uint32_t version = kRoiXmlVersion, uint32_t id = kRoiBlobId,
                 std::optional<uint32_t> sizeOfBlob = {});
// A version-4 blob of the objects.
ZygField XmlRoiBlob(const std::vector<std::u16string>& objects);

// A measurement object's tree: shape volume with its class, the shape
// object with the geometry fields and the shape property with the name.
ZygVolume ShapeTree(const std::u16string& shapeClass, const std::u16string& name, std::vector<ZygField> geometry);
// A point field (x, y).
ZygField PointField(uint32_t tag, double x, double y);
// A version-3 payload with one object per tree, and a blob of it.
Bytes TagTreePayload(const std::vector<ZygVolume>& trees);
ZygField TagTreeRoiBlob(const std::vector<ZygVolume>& trees);

enum class RoiPlace : uint8_t { Stack = 0, Frame = 1, Channel = 2, Document = 3 };
// A container of one stack (ID 1) whose blob lies in the given place.
Bytes ContainerWithBlobAt(RoiPlace place, const ZygField& blob);

}  // namespace vordal::zygtest
