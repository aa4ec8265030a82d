/*
 * Starts the model with its background imaging region and answers whether a reader recorded a
 * given key.
 */
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

// Sorts before non-negative ids, so walks of imagingRoiMap meet the background ahead of them.
constexpr int32_t kBackgroundRoiId = -1;

// L"Laser" and L"Power" give "Laser_Power"; an empty param still leaves the trailing underscore.
std::string KeyText(const std::wstring& key, const std::wstring& param)
{
    return Utf16ToUtf8(key) + "_" + Utf16ToUtf8(param);
}

}  // namespace

CNOXXmlGenerator::CNOXXmlGenerator()
{
    // Xerces must be initialised before any parser or document exists.
    InitXmlPlatformUtilsIfNeeded();
    CRoiData background;
    background.type = kBackgroundRoiType;
    background.transmissivity = 0;
    imagingRoiMap[kBackgroundRoiId] = std::move(background);
}

CNOXXmlGenerator::~CNOXXmlGenerator() = default;

bool CNOXXmlGenerator::isPropertyKeyPresent(const std::wstring& key, const std::wstring& param) const
{
    return propertyKeyPresenceList.Contains(KeyText(key, param));
}

bool CNOXXmlGenerator::isBIOPropertyKeyPresent(const std::wstring& key, const std::wstring& param) const
{
    return experimentKeyPresenceList.Contains(KeyText(key, param));
}
