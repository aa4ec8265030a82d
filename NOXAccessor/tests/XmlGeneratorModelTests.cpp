/*
 * Checks the state that the generator and its value classes hold in memory, without building or
 * reading any XML. The tests cover the defaults of a new object, the switch between laser scanning
 * and camera mode, the copying of nested channel records, and the getters through which callers
 * fill the model. Each test creates its own objects, so they share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace {

TEST(XmlGeneratorModel, FreshGeneratorIsLaserScanningWithOnlyTheBackgroundRoi)
{
    const CNOXXmlGenerator generator;
    EXPECT_TRUE(generator.IsLsmDevice());
    EXPECT_FALSE(generator.IsCamaraDevice());
    const auto& rois = generator.GetImagingRoiMap();
    ASSERT_EQ(rois.size(), 1u);
    // The background region is stored under the key -1. The assertion stops the test here if
    // another region is found, since the checks below describe only this one.
    ASSERT_EQ(rois.begin()->first, -1);
    EXPECT_EQ(rois.begin()->second.type, "BackgroundROI");
    EXPECT_EQ(rois.begin()->second.transmissivity, 0);
    EXPECT_TRUE(rois.begin()->second.points.empty());
    EXPECT_TRUE(generator.GetAnalysisRoiMap().empty());
}

TEST(XmlGeneratorModel, DeviceTypeSelectsCameraMode)
{
    CNOXXmlGenerator generator;
    generator.SetDeviceType(NOXW_DEVICE_CAMERA);
    EXPECT_EQ(generator.GetDeviceType(), NOXW_DEVICE_CAMERA);
    EXPECT_TRUE(generator.IsCamaraDevice());
    EXPECT_FALSE(generator.IsLsmDevice());
}

TEST(XmlGeneratorModel, ValueClassDefaults)
{
    const CChannelData channel;
    // A new channel already owns an empty map of element channels, so callers can use the pointer
    // without creating the map first.
    ASSERT_NE(channel.elementChannels, nullptr);
    EXPECT_TRUE(channel.elementChannels->empty());
    EXPECT_EQ(channel.pixelUnitX, "MICRO_METER");
    EXPECT_EQ(channel.pixelUnitY, "MICRO_METER");
    EXPECT_EQ(channel.pixelUnitZ, "MICRO_METER");
    EXPECT_EQ(channel.compression, L"NONE");
    EXPECT_EQ(channel.enableDisplayPhoton, CChannelData::PHOTON_NOT_SET);

    const CWsiCommonparam_MacroImageInfo macro;
    EXPECT_EQ(macro.scanArea.x + macro.scanArea.y + macro.scanArea.width + macro.scanArea.height, 0u);
    EXPECT_FALSE(macro.found);

    const CCameraParamData camera;
    EXPECT_FALSE(camera.hasZoomMagnification);
    EXPECT_EQ(camera.zoomMagnification, 0.0);
}

// Element channels are channel records themselves, so a copy has to go down through all levels.
// Changing E1 and the E2 below it in the copy must leave the source at "element" and depth 2.
TEST(XmlGeneratorModel, ChannelCopiesAreDeepAndSelfAssignmentKeepsTheRecord)
{
    CChannelData channel;
    channel.name = "CH1";
    (*channel.elementChannels)["E1"].name = "element";
    (*(*channel.elementChannels)["E1"].elementChannels)["E2"].depth = 2;

    CChannelData copy(channel);
    (*copy.elementChannels)["E1"].name = "changed";
    (*(*copy.elementChannels)["E1"].elementChannels)["E2"].depth = 9;
    EXPECT_EQ((*channel.elementChannels)["E1"].name, "element");
    EXPECT_EQ((*(*channel.elementChannels)["E1"].elementChannels)["E2"].depth, 2);
    EXPECT_NE(copy.elementChannels.get(), channel.elementChannels.get());

    CChannelData assigned;
    assigned = channel;
    EXPECT_EQ(assigned.name, "CH1");
    EXPECT_NE(assigned.elementChannels.get(), channel.elementChannels.get());

    // An assignment that emptied the target's element channels before copying would lose E1 and E2
    // here, because source and target are the same object.
    const auto& self = channel;
    channel = self;
    EXPECT_EQ(channel.name, "CH1");
    EXPECT_EQ((*(*channel.elementChannels)["E1"].elementChannels)["E2"].depth, 2);
}

TEST(XmlGeneratorModel, ImageInfoOfMainAndReferenceImageAndAnyOtherAsserts)
{
    CNOXXmlGenerator generator;
    CImageInfoData info;
    info.width = 640;
    info.acquireDevice = "Camera";
    generator.SetImageInfo(NOX_XML_IMAGE_REFERENCE, info);
    EXPECT_EQ(generator.GetImageInfo(NOX_XML_IMAGE_REFERENCE).width, 640);
    EXPECT_EQ(generator.GetImageInfo(NOX_XML_IMAGE_MAIN).width, 0);

    // The value 2 is neither the main nor the reference image. Both accessors throw a const char*
    // for it, and the rejected call leaves the main image's record as it was.
    const auto other = static_cast<tagNOX_XML_IMAGE>(2);
    EXPECT_THROW(generator.SetImageInfo(other, info), const char*);
    EXPECT_THROW(generator.GetImageInfo(other), const char*);
    EXPECT_EQ(generator.GetImageInfo(NOX_XML_IMAGE_MAIN).width, 0);
}

// Keyed getters return a reference into the model and insert a default record for an unknown key.
// A value assigned through one is therefore found by the next lookup, and a mere query also adds
// an entry.
TEST(XmlGeneratorModel, GettersOfMapsInsertDefaults)
{
    CNOXXmlGenerator generator;
    generator.GetAxis("ZSTACK").maxSize = 5;
    EXPECT_EQ(generator.GetAxisMap().at("ZSTACK").maxSize, 5);
    generator.GetLaserInfo("CH1").wavelength = 488.0;
    EXPECT_EQ(generator.GetLaserInfo("CH1").wavelength, 488.0);
    EXPECT_EQ(generator.GetBrightnessAdjustmentInfo(-1.0).pmtParams.size(), 0u);
}

}  // namespace
