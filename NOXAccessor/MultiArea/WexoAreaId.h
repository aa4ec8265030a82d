/*
 * Keeps one area as plain values, filled by name through the overridden methods and read through
 * const getters. There are no typed setters.
 */
#pragma once
// "wexo:area": one area of a group, with its image file and grid position.
#include <string>

#include "NOXAccessor/MultiArea/SerializableObject.h"

class CWexoAreaId : public CSerializableObject<CWexoAreaId> {
public:
    CWexoAreaId() = default;
    // All members declared here are values, so a copy shares none of them with its source;
    // CWexoGroup depends on this when it appends a copy of each area read.
    CWexoAreaId(const CWexoAreaId&) = default;
    CWexoAreaId& operator=(const CWexoAreaId&) = default;
    ~CWexoAreaId() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    const std::wstring& getId() const { return m_id; }
    const std::wstring& getProtocolId() const { return m_protocolId; }
    const std::wstring& getImage() const { return m_image; }
    int getXindex() const { return m_xIndex; }
    int getYindex() const { return m_yIndex; }

private:
    std::wstring m_protocolId;
    std::wstring m_id;
    std::wstring m_image;
    std::wstring m_nodeName;
    // An index that was never set reads as 0, just like a stored 0.
    int m_xIndex = 0;
    int m_yIndex = 0;
};
