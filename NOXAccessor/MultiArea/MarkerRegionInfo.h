/*
 * Declares a region made of a shape code, a type text and a list of coordinates. The reader fills
 * it through the property and attribute methods, after which callers use the getters.
 */
#pragma once
// "marker:regionInfo": the region of a group, its shape and coordinates.
#include <string>

#include "NOXAccessor/MultiArea/MarkerCoordinates.h"
#include "NOXAccessor/MultiArea/OwnedObjectList.h"
#include "NOXAccessor/MultiArea/SerializableObject.h"

// Shape codes of "marker:shape".
enum MarkerShape : int {
    // The values run from 0 without gaps because they index ShapeToString; a new shape needs an
    // entry at the same position there.
    MARKER_SHAPE_NONE = 0,
    MARKER_SHAPE_POINT = 1,
    MARKER_SHAPE_LINE = 2,
    MARKER_SHAPE_POLYLINE = 3,
    MARKER_SHAPE_FREE_LINE = 4,
    MARKER_SHAPE_RECTANGLE = 5,
    MARKER_SHAPE_ELLIPSE = 6,
    MARKER_SHAPE_POLYGON = 7,
    MARKER_SHAPE_FREE_REGION = 8,
    MARKER_SHAPE_MULTI_POINT = 9,
    MARKER_SHAPE_MULTI_LINE = 10,
    MARKER_SHAPE_CUBE = 11,
    MARKER_SHAPE_SPHERE = 12,
};

// The text each shape code is reported as, indexed by code.
extern const wchar_t* const ShapeToString[13];

// The default copy operations are sufficient because the owned list copies its entries, so two
// regions never share coordinates.
class CMarkerRegionInfo : public CSerializableObject<CMarkerRegionInfo> {
public:
    CMarkerRegionInfo() = default;
    CMarkerRegionInfo(const CMarkerRegionInfo&) = default;
    CMarkerRegionInfo& operator=(const CMarkerRegionInfo&) = default;
    ~CMarkerRegionInfo() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    int getShape() const { return m_shape; }
    // The entries still belong to this region and are deleted with it.
    CObjectList& getCoordinatesList() { return m_coordinatesList.List(); }
    void setXsiType(const std::wstring& type) { m_type = type; }
    const std::wstring& getXsiType() const { return m_type; }

    // The code of a shape text (whole text, case-sensitive); 0 for any other.
    static int stringToEnum(const std::wstring& text);

private:
    int m_shape = MARKER_SHAPE_NONE;
    std::wstring m_nodeName;
    std::wstring m_type;
    // Serves as the factory for coordinates children while reading. Properties hold its address,
    // so the region must outlive their use; the values read go into the list.
    CMarkerCoordinates m_coordinatesPrototype;
    COwnedObjectList<CMarkerCoordinates> m_coordinatesList;
};
