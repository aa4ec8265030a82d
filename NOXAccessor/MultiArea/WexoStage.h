/*
 * Holds the overlap read back for the stage and exposes it through the name-based calls of the
 * serializer base class. The stage can be copied by value, unlike the root object that contains
 * it.
 */
#pragma once
// "wexo:stage": what the reader keeps of the stage.
#include <string>

#include "NOXAccessor/MultiArea/SerializableObject.h"

class CWexoStage : public CSerializableObject<CWexoStage> {
public:
    CWexoStage() = default;
    CWexoStage(const CWexoStage&) = default;
    CWexoStage& operator=(const CWexoStage&) = default;
    ~CWexoStage() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    // Read as an integer: a text of 12.5 gives 12.
    double getOverlap() const { return m_overlap; }

private:
    // Stays 0 until SetPropertyValue is called with the overlap's name.
    double m_overlap = 0;
    // Backs the reference that GetNodeName returns.
    std::wstring m_nodeName;
};
