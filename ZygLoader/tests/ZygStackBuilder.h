#pragma once
// Builders of image-stack metadata for the tests and fuzz seeds: typed
// fields, value/unit volumes, dimension layouts, points lists, frames and
// stacks inside a container's image collection, and stack folders beside a
// container.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ZygContainerWriter.h"

namespace vordal::zygtest {

ZygField Text(uint32_t tag, const std::u16string& text);
ZygField Int32(uint32_t tag, int32_t value);
ZygField Int64(uint32_t tag, int64_t value);
ZygField Double(uint32_t tag, double value);
ZygField Uint32s(uint32_t tag, const std::vector<uint32_t>& values);

// A value/unit volume (start, step or frame coordinate).
ZygField ValueUnit(uint32_t tag, std::optional<double> value, std::optional<std::u16string> unit);

// A dimension channel: its meaning and name fields when given, then extra.
ZygField DimChannel(std::optional<int32_t> meaning, std::optional<std::u16string> name = {},
                    std::vector<ZygField> extra = {});
// A dimension node with its channels.
ZygField Dimension(std::vector<ZygField> channels);
// A channel of meaning m named "c" (a meaning alone would do as well).
ZygField DimOfMeaning(int32_t meaning);
// The stored points-per-dimension list.
ZygField PointsPerDim(const std::vector<uint32_t>& counts);

enum class FrameStore { TiffDirectory, TileFile };
// A frame: a TIFF-directory field with the index, or a tile-data field
// (holding tileFields); then the further children.
ZygField Frame(FrameStore store, uint32_t tiffIfd = 0, std::vector<ZygField> children = {},
               std::vector<ZygField> tileFields = {});
// A frame's properties volume with its Z, T and L coordinate volumes.
ZygField FrameProps(std::vector<ZygField> coords);
// A coordinate volume: Z (2014), T (2017) or L (2041).
ZygField ZCoord(double value, std::u16string unit = u"10^-6m^1");
ZygField TCoord(double value, std::u16string unit = u"10^0s^1");
ZygField LCoord(double value, std::u16string unit = u"10^-9m^1");
// A pixel boundary: x, y, width, height.
ZygField Boundary(const std::vector<int32_t>& xywh);
// A pixel-frame properties volume with its fields.
ZygField PixelFrameProps(std::vector<ZygField> fields);
// The stack properties volume with the given fields.
ZygField Props(std::vector<ZygField> fields);
// A stack volume with its ID and children.
ZygField Stack(uint32_t stackId, std::vector<ZygField> children);
// A container whose image collection holds the stacks.
Bytes StackContainer(std::vector<ZygField> stacks);

// <folder of container>/_<stem>_/stack<ID>, created.
std::filesystem::path MakeStackFolder(const std::filesystem::path& container, uint32_t stackId);

ZygField Bool(uint32_t tag, bool value);
ZygField Doubles(uint32_t tag, const std::vector<double>& values);
ZygField Int32s(uint32_t tag, const std::vector<int32_t>& values);
// A frame with a vector-graphics field, and optionally a tile-data field.
ZygField VectorFrame(bool withTileFile = false);

// Display process flow: a channel with its fields, a layer with its second
// tag and channels, the flow with its layers.
ZygField DispChannel(std::vector<ZygField> fields);
ZygField DispLayer(uint32_t stackIdx, std::vector<ZygField> channels);
ZygField Flow(std::vector<ZygField> layers);
// A stack layer: one channel showing the stack, with further fields.
ZygField ShowLayer(uint32_t stackIdx, int32_t stackId, std::vector<ZygField> fields = {});

// A container whose image collection holds the given children.
Bytes CollectionContainer(std::vector<ZygField> children);
// A display flow showing the stacks, in this order.
ZygField FlowShowing(const std::vector<ZygField>& stacks);
// A container whose stacks are all shown, in this order, by a display flow.
Bytes ShownStackContainer(std::vector<ZygField> stacks);

}  // namespace vordal::zygtest
