// The document's images: one per shown stack whose pixels can be read, and
// the display order of the shown stacks from the display process flow.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <locale>
#include <memory>
#include <sstream>

#include "CommonImageAccess/CaiToCia/GroupCustomDataKeys.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"
#include "ZygLoader/ZygTexts.h"

using zygtext::JoinElements;
using zygtext::Utf8Of;

namespace {

// Builds the document's images from the stacks of the image collection and answers questions about
// their display from the layers and channels of the display process flow. MultiDimImages_init
// leaves out hidden and vector graphics stacks, makes an image for each of the others and passes
// their IDs to InitializeVisibleDiplayLayersList. That fills vecVisibleLayers, the display order
// from which IterateDPFAndGetDisplayLayerAndChannel takes a group's position, so the images must
// be set up before that order is asked for. IteratePlaneProperty does not depend on this and reads
// the first channel of the first layer.
enum class StackKind { VectorGraphics, TileFile, Tiff };

// Cannot be mistaken for a position, since those start at 0.
constexpr int32_t kNotInDisplayOrder = -1;
constexpr int kPlaneDoubleCount = 2;
constexpr int kPlaneRectCount = 4;
constexpr const char* kPixelUnit = "PIXEL";

// LayersOf hands this out by reference when there is no flow, so it is shared and must stay empty.
std::vector<CZygMetaDataForDispLayer*> NoLayers;

// The layers of the flow; none without a flow.
std::vector<CZygMetaDataForDispLayer*>& LayersOf(CZygMetaDataForImgColl& coll)
{
    CZygMetaDataForDisplayProcessFlow* flow = coll.DisplayProcessFlow();
    return flow != nullptr ? *flow->DispLayers() : NoLayers;
}

bool Is(const wchar_t* key, const wchar_t* name) { return std::wcscmp(key, name) == 0; }

}  // namespace

namespace {

// The kinds a stack's first frame gives it (a tile-data field wins over a
// TIFF directory); a stack without frames is an assertion.
std::vector<StackKind> KindsOf(CZygMetaDataForMultiDimImg& stack)
{
    std::vector<CZygMetaDataForImgFrame*>& frames = *stack.ImgFrames();
    VORDAL_ASSERT(!frames.empty());
    CZygMetaDataForImgFrame& first = *frames.front();
    std::vector<StackKind> kinds;
    // Tested apart from the two pixel kinds, so a frame can give two kinds, such as vector
    // graphics and TIFF. MultiDimImages_init accepts that only for a hidden stack.
    if (first.VectorGraphicsFrame() != nullptr) {
        kinds.push_back(StackKind::VectorGraphics);
    }
    // A frame with both a tile-data field and a TIFF directory gives TileFile alone, which keeps
    // the count of kinds at one.
    if (first.KuvFile() != nullptr) {
        kinds.push_back(StackKind::TileFile);
    } else if (first.FrameTiffIfd() != nullptr) {
        kinds.push_back(StackKind::Tiff);
    }
    return kinds;
}

}  // namespace

bool CZygImgDoc::MultiDimImages_init(CMultiDimImages& varToInit)
{
    VORDAL_ASSERT(varToInit.empty());
    CZygMetaDataForImgColl* coll = MetaData().ImgColl();
    VORDAL_ASSERT(coll != nullptr);
    // Only noted during the loop. The call fails for it at the end, after the other images and the
    // display order have been set up.
    bool hiddenTileFileStack = false;
    for (CZygMetaDataForMultiDimImg* stack : *coll->MultiDimImgs()) {
        const std::vector<StackKind> kinds = KindsOf(*stack);
        const bool isTileFile = std::find(kinds.begin(), kinds.end(), StackKind::TileFile) != kinds.end();
        // Tested before the count of kinds, so a hidden stack may have none or several.
        if (IsHiddenZygLayer(*stack)) {
            hiddenTileFileStack = hiddenTileFileStack || isTileFile;
            continue;
        }
        VORDAL_ASSERT(kinds.size() == 1);
        if (kinds.front() == StackKind::VectorGraphics) {
            continue;
        }
        auto image = std::make_unique<CZygMultiDimImage>(*stack, *this);
        // The constructor has no return value, so failure is read from errno. It must be 0 on
        // entry, because a value left by earlier code would end the call here too.
        if (errno != 0) {
            return false;
        }
        const uint32_t id = image->ID();
        // Checked while the unique_ptr still owns the image, so a duplicate is freed on return and
        // the image already in the map stays.
        if (varToInit.count(id) != 0) {
            VLOG("Error: Duplicate multidim image ID %u!", id);
            errno = ENOEXEC;
            return false;
        }
        varToInit[id] = image.release();
    }
    // The order of these IDs does not matter, because the display order is taken from the layers.
    std::vector<int32_t> shown;
    for (const auto& entry : varToInit) {
        shown.push_back(static_cast<int32_t>(entry.first));
    }
    InitializeVisibleDiplayLayersList(shown);
    if (hiddenTileFileStack) {
        errno = ENOEXEC;
        return false;
    }
    return true;
}

// Walks all layers for a single stack and checks the whole flow on the way, so a flow that breaks
// the rules is noticed whichever stack is asked about.
bool CZygImgDoc::IsHiddenZygLayer(CZygMetaDataForMultiDimImg& stack)
{
    CZygMetaDataForImgColl* coll = MetaData().ImgColl();
    VORDAL_ASSERT(coll != nullptr);
    std::vector<CZygMetaDataForMultiDimImg*>& stacks = *coll->MultiDimImgs();
    bool hidden = false;
    size_t found = 0;
    uint32_t expected = 0;
    for (CZygMetaDataForDispLayer* layer : LayersOf(*coll)) {
        // Layers must be numbered 0, 1, 2 and so on in the order they are stored. Operation layers
        // count here too.
        VORDAL_ASSERT(layer->StackIdx() == expected);
        ++expected;
        std::vector<CZygMetaDataForDispChannel*>& channels = *layer->DispChannels();
        VORDAL_ASSERT(!channels.empty());
        // Only a layer's first channel may name a stack, an operation or the hidden flag. The code
        // below relies on this and looks at the first channel alone.
        for (size_t i = 1; i < channels.size(); ++i) {
            CZygMetaDataForDispChannel& later = *channels[i];
            VORDAL_ASSERT(later.ImgDspLayerHidden() == nullptr && later.ImgDspOperType() == nullptr &&
                          later.StackToBeDisplayed() == nullptr);
        }
        CZygMetaDataForDispChannel& first = *channels.front();
        // An operation layer shows no stack, so it is passed over before `found` is raised.
        if (const int32_t* operType = first.ImgDspOperType()) {
            VORDAL_ASSERT(first.StackToBeDisplayed() == nullptr);
            VORDAL_ASSERT(*operType == -1 || *operType == 1);
            continue;
        }
        const int32_t* shownStack = first.StackToBeDisplayed();
        VORDAL_ASSERT(shownStack != nullptr);
        const uint32_t s = static_cast<uint32_t>(*shownStack);
        // The search gives the first stack with this ID. A second one with the same ID is
        // therefore never matched itself, and the assertion below catches it when that stack is
        // the one asked about.
        const auto match = std::find_if(stacks.begin(), stacks.end(),
                                        [s](CZygMetaDataForMultiDimImg* candidate) { return candidate->StackID() == s; });
        VORDAL_ASSERT(match != stacks.end());
        ++found;
        if (*match != &stack) {
            // Two stacks with one ID.
            VORDAL_ASSERT(stack.StackID() != s);
        } else if (const bool* flag = first.ImgDspLayerHidden()) {
            // When several layers show the stack, the last flag counts: true followed by false
            // gives a stack that is not hidden.
            hidden = *flag;
        } else {
            // A layer without the flag may not follow one that hid the stack.
            VORDAL_ASSERT(!hidden);
        }
    }
    // The layers that show a stack must be as many as the stacks. With three stacks, a flow of
    // three such layers and two operation layers passes.
    VORDAL_ASSERT(found == stacks.size());
    return hidden;
}

void CZygImgDoc::InitializeVisibleDiplayLayersList(const std::vector<int32_t>& vecUnOrderedLayers)
{
    // The list is rebuilt from nothing, so a repeated call does not double its entries.
    vecVisibleLayers.clear();
    CZygMetaDataForImgColl* coll = MetaData().ImgColl();
    if (coll == nullptr) {
        return;
    }
    for (CZygMetaDataForDispLayer* layer : LayersOf(*coll)) {
        for (CZygMetaDataForDispChannel* channel : *layer->DispChannels()) {
            // The presence of the flag decides here, not its value: a channel with the flag set to
            // false is left out of the order too.
            if (channel->ImgDspLayerHidden() != nullptr) {
                continue;
            }
            const int32_t* shownStack = channel->StackToBeDisplayed();
            // Stacks without an image, such as vector graphics, are dropped. If the layers show 5,
            // 7 and 2 and only 2 and 5 have images, the list becomes 5, 2.
            if (shownStack != nullptr && std::find(vecUnOrderedLayers.begin(), vecUnOrderedLayers.end(),
                                                   *shownStack) != vecUnOrderedLayers.end()) {
                vecVisibleLayers.push_back(*shownStack);
            }
        }
    }
}

bool CZygImgDoc::IterateDPFAndGetDisplayLayerAndChannel(uint32_t stackId, const wchar_t* key, AC_VALUE& value)
{
    CZygMetaDataForImgColl* coll = MetaData().ImgColl();
    VORDAL_ASSERT(coll != nullptr);
    // Without a flow no key gets an answer, not even the render operation, which otherwise falls
    // back to 0.
    if (coll->DisplayProcessFlow() == nullptr) {
        return false;
    }
    for (CZygMetaDataForDispLayer* layer : LayersOf(*coll)) {
        std::vector<CZygMetaDataForDispChannel*>& channels = *layer->DispChannels();
        VORDAL_ASSERT(!channels.empty());
        for (CZygMetaDataForDispChannel* channel : channels) {
            const int32_t* shownStack = channel->StackToBeDisplayed();
            if (shownStack == nullptr || static_cast<uint32_t>(*shownStack) != stackId) {
                continue;
            }
            // The first channel that shows the stack settles this key. With a display order of 5,
            // 2, stack 2 gets 1, and a stack not in the list gets -1, still with a true result.
            if (Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupOrder)) {
                const auto at = std::find(vecVisibleLayers.begin(), vecVisibleLayers.end(), *shownStack);
                value.nType = AC_VT_INTEGER;
                value.value.nInteger = at != vecVisibleLayers.end()
                                           ? static_cast<int32_t>(at - vecVisibleLayers.begin())
                                           : kNotInDisplayOrder;
                return true;
            }
            if (Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupRenderOperation)) {
                // A channel without the value does not end the search, and a later channel showing
                // the same stack may still supply it. The transparency below works the same way.
                if (const int32_t* operId = channel->ImgDspOperId()) {
                    value.nType = AC_VT_INTEGER;
                    value.value.nInteger = *operId;
                    return true;
                }
            } else if (Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupTransparency)) {
                if (const double* transparency = channel->ImgDspTranspNumber()) {
                    value.nType = AC_VT_DOUBLE;
                    value.value.dDouble = *transparency;
                    return true;
                }
            }
        }
    }
    // The render operation has a default of 0, given also when no channel shows the stack. A
    // missing transparency has none and ends in false.
    if (Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupRenderOperation)) {
        value.nType = AC_VT_INTEGER;
        value.value.nInteger = 0;
        return true;
    }
    return false;
}

bool CZygImgDoc::IteratePlaneProperty(const wchar_t* key, std::string& text)
{
    CZygMetaDataForImgColl* coll = MetaData().ImgColl();
    // The test for layers must come before front(), which is undefined on an empty vector.
    if (coll == nullptr || LayersOf(*coll).empty()) {
        return false;
    }
    std::vector<CZygMetaDataForDispChannel*>& channels = *LayersOf(*coll).front()->DispChannels();
    VORDAL_ASSERT(!channels.empty());
    CZygMetaDataForDispChannel& channel = *channels.front();
    if (Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneUnit) || Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneYUnit)) {
        CArrayStartAndSize<wchar_t>* unit =
            Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneUnit) ? channel.ImgPlaneUnit() : channel.ImgPlaneYUnitRWC();
        // Each axis falls back by itself, so one may have a stored unit while the other reports
        // PIXEL.
        text = unit != nullptr ? Utf8Of(*unit) : kPixelUnit;
        return true;
    }
    if (Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneOrigin)) {
        return JoinElements(channel.ImgPlaneOriginRWC(), kPlaneDoubleCount, text);
    }
    if (Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneScale)) {
        return JoinElements(channel.imgPlaneScaleRWC(), kPlaneDoubleCount, text);
    }
    if (Is(key, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneSize)) {
        return JoinElements(channel.ImgPlaneRectPxc(), kPlaneRectCount, text);
    }
    return false;
}
