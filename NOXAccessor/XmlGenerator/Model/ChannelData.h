#pragma once
// One channel or element channel. A channel owns its element channels, which
// nest to any depth; copies are deep and never share the nested map.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

struct CChannelData {
    // Whether the channel counts photons, as "qdCommonphase:enableDisplayPhoton" says.
    enum ePhoton : int32_t {
        PHOTON_NOT_SET = 0,
        PHOTON_DISABLED = 1,  // written "false"
        PHOTON_ENABLED = 2,   // written "true"
    };
    using ElementChannelMap = std::map<std::string, CChannelData>;

    CChannelData();
    CChannelData(const CChannelData& other);
    CChannelData& operator=(const CChannelData& other);
    ~CChannelData();
    // Exchanges every field; no move operations, so a record never loses
    // its element-channel map.
    void Swap(CChannelData& other) noexcept;

    int32_t order = 0;
    int32_t readOrder = 0;  // given by a reader when the element has no "order"
    std::string name;
    std::unique_ptr<ElementChannelMap> elementChannels;  // never null
    double lengthX = 0.0;
    double lengthY = 0.0;
    double lengthZ = 0.0;
    std::string pixelUnitX = "MICRO_METER";
    std::string pixelUnitY = "MICRO_METER";
    std::string pixelUnitZ = "MICRO_METER";
    std::string imageType;
    int32_t bitCount = 0;
    int32_t depth = 0;
    std::string colorType;  // the element type of an element channel
    std::string deviceName;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    std::string laserDataId;
    std::string parentId;  // the channel that holds this element channel
    std::wstring compression = L"NONE";
    ePhoton enableDisplayPhoton = PHOTON_NOT_SET;
    bool hasInterval = false;
    double interval = 0.0;  // meaningful only while hasInterval
    bool hasBackgroundIntensity = false;
    int32_t backgroundIntensity = 0;  // meaningful only while hasBackgroundIntensity
};

// Channels by id, in byte-wise id order.
using CChannelMap = CChannelData::ElementChannelMap;

inline CChannelData::CChannelData() : elementChannels(std::make_unique<ElementChannelMap>()) {}

inline CChannelData::CChannelData(const CChannelData& other)
    : order(other.order),
      readOrder(other.readOrder),
      name(other.name),
      elementChannels(std::make_unique<ElementChannelMap>(*other.elementChannels)),
      lengthX(other.lengthX),
      lengthY(other.lengthY),
      lengthZ(other.lengthZ),
      pixelUnitX(other.pixelUnitX),
      pixelUnitY(other.pixelUnitY),
      pixelUnitZ(other.pixelUnitZ),
      imageType(other.imageType),
      bitCount(other.bitCount),
      depth(other.depth),
      colorType(other.colorType),
      deviceName(other.deviceName),
      offsetX(other.offsetX),
      offsetY(other.offsetY),
      laserDataId(other.laserDataId),
      parentId(other.parentId),
      compression(other.compression),
      enableDisplayPhoton(other.enableDisplayPhoton),
      hasInterval(other.hasInterval),
      interval(other.interval),
      hasBackgroundIntensity(other.hasBackgroundIntensity),
      backgroundIntensity(other.backgroundIntensity)
{
}

// Copy and swap: a failed copy leaves the target as it was, and
// self-assignment copies before anything is freed.
inline CChannelData& CChannelData::operator=(const CChannelData& other)
{
    CChannelData copy(other);
    Swap(copy);
    return *this;
}

inline void CChannelData::Swap(CChannelData& other) noexcept
{
    using std::swap;
    swap(order, other.order);
    swap(readOrder, other.readOrder);
    swap(name, other.name);
    swap(elementChannels, other.elementChannels);
    swap(lengthX, other.lengthX);
    swap(lengthY, other.lengthY);
    swap(lengthZ, other.lengthZ);
    swap(pixelUnitX, other.pixelUnitX);
    swap(pixelUnitY, other.pixelUnitY);
    swap(pixelUnitZ, other.pixelUnitZ);
    swap(imageType, other.imageType);
    swap(bitCount, other.bitCount);
    swap(depth, other.depth);
    swap(colorType, other.colorType);
    swap(deviceName, other.deviceName);
    swap(offsetX, other.offsetX);
    swap(offsetY, other.offsetY);
    swap(laserDataId, other.laserDataId);
    swap(parentId, other.parentId);
    swap(compression, other.compression);
    swap(enableDisplayPhoton, other.enableDisplayPhoton);
    swap(hasInterval, other.hasInterval);
    swap(interval, other.interval);
    swap(hasBackgroundIntensity, other.hasBackgroundIntensity);
    swap(backgroundIntensity, other.backgroundIntensity);
}

inline CChannelData::~CChannelData() = default;
