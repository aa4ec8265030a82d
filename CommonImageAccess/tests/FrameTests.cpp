/*
 * Checks how frame and tile indices sort, and how a frame derives its coordinates, size, channel
 * and JPEG tables from its index and its image. The frame tests describe an image in a spec, build
 * a FakeDoc from it and either place a FakeFrame on image 0 by hand or let the image enumerate its
 * frames. Refused arguments surface as a thrown const char*. Coordinates that a test creates
 * itself belong to a CTmpCoordDeletor, which has to outlive the frames that use them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CommonImageAccess/Coordinate/TmpCoordDeletor.h"
#include "FakeFormat.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

const std::wstring kNotJpeg7 = L"Call to 'JpegTables' is only valid in case the frame compression type is Jpeg7!!!";

TEST(FrameIdx, OrderedByZThenCThenLThenT)
{
    struct Case {
        CFrameIdx a;
        CFrameIdx b;
        bool less;
    };
    // The first differing field decides: (0, 1, 0, 0) sorts before (1, 0, 0, 0) although its C is
    // larger. Equal indices must answer false, since map keys need a strict order. The last case
    // has T at its maximum, which still must not outweigh a step in L.
    const Case cases[] = {
        {{0, 1, 0, 0}, {1, 0, 0, 0}, true},
        {{0, 0, 0, 5}, {0, 0, 1, 0}, true},
        {{0, 0, 1, 0}, {0, 1, 0, 0}, true},
        {{1, 0, 0, 0}, {0, 9, 9, 9}, false},
        {{2, 3, 4, 5}, {2, 3, 4, 5}, false},
        {{0, 0, 0, 0xFFFFFFFF}, {0, 0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.a.Z << c.a.C << c.a.L << c.a.T;
    }
    const CFrameIdx idx(1, 2, 3, 4);
    EXPECT_EQ(idx.SubIdx(Z), 1u);
    EXPECT_EQ(idx.SubIdx(C), 2u);
    EXPECT_EQ(idx.SubIdx(L), 3u);
    EXPECT_EQ(idx.SubIdx(T), 4u);
    // Only Z, C, L and T have a place in the index; asking for another dimension is an assertion,
    // not a zero.
    for (const DimensionType::E type : {X, Y, P, DimensionType::DimensionType_Dummy}) {
        EXPECT_THROW(idx.SubIdx(type), const char*) << type;
    }
    EXPECT_TRUE(IsFrameDifferentiatorCoordDimension(Z));
    EXPECT_TRUE(IsFrameDifferentiatorCoordDimension(C));
    EXPECT_FALSE(IsFrameDifferentiatorCoordDimension(X));
    EXPECT_FALSE(IsFrameDifferentiatorCoordDimension(P));
}

TEST(DeepZoomTileIdx, OrderedByColumnThenRowThenLevel)
{
    struct Case {
        CDeepZoomTileIdx a;
        CDeepZoomTileIdx b;
        bool less;
    };
    // Columns and rows are signed. An unsigned comparison would put column -1 after column 0 and
    // fail the third case; the second shows that a smaller row cannot make up for a larger column.
    const Case cases[] = {
        {{0, 1, 0}, {0, 2, 0}, true},
        {{0, 2, 0}, {1, -5, 0}, true},
        {{-1, 0, 3}, {0, 0, 0}, true},
        {{0, -1, 9}, {0, 0, 0}, true},
        {{0, 0, 1}, {0, 0, 0}, false},
        {{2, 2, 2}, {2, 2, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.a.TileColIdx() << "," << c.a.TileRowIdx() << "," << c.a.PyramidLevelIdx();
    }
    const CDeepZoomTileIdx idx(-3, 4, 5);
    EXPECT_EQ(idx.TileColIdx(), -3);
    EXPECT_EQ(idx.TileRowIdx(), 4);
    EXPECT_EQ(idx.PyramidLevelIdx(), 5u);
}

TEST(FrameIdx, FromCoordinates)
{
    FakeDoc doc({PlacedImage(3, {EvenAxis(T, 0, 40, 4, L"10^-3s^1")})});
    FakeImage& image = doc.Image(0);
    CTmpCoordDeletor temporaries;
    // The integer argument is a position on the axis, here the third channel.
    temporaries.push_back(new CCoordinate(2, *image.Dimensions().at(C), nullptr));
    // The double is a value on the axis instead. With start 0 and step 40 the points are 0, 40, 80
    // and 120, so 80.0 becomes index 2.
    temporaries.push_back(new CCoordinate(*image.Dimensions().at(T), 80.0, nullptr));
    CCoords onlyC = {{C, temporaries.v[0]}};
    const CFrameIdx c(onlyC);
    // Dimensions absent from the map read as 0. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(std::vector<uint32_t>({c.Z, c.C, c.L, c.T}), (std::vector<uint32_t>{0, 2, 0, 0}));
    CCoords cAndT = {{C, temporaries.v[0]}, {T, temporaries.v[1]}};
    const CFrameIdx ct(cAndT);
    EXPECT_EQ(std::vector<uint32_t>({ct.Z, ct.C, ct.L, ct.T}), (std::vector<uint32_t>{0, 2, 0, 2}));

    temporaries.push_back(new CCoordinate(0, *image.Dimensions().at(P), nullptr));
    CCoords withP = {{P, temporaries.v[2]}};
    // The braces matter: CFrameIdx(withP) as a statement would declare a new variable called withP
    // instead of constructing from the map.
    EXPECT_THROW(CFrameIdx{withP}, const char*);
}

TEST(Frame, IndexAlongAMissingDimensionAsserts)
{
    FakeDoc doc({PlacedImage(2)});
    FakeImage& image = doc.Image(0);
    // The image has no Z, L or T axis, so a position other than 0 along one of them is refused. C
    // is present with two points, which is why index 1 is accepted below.
    for (const CFrameIdx& idx : {CFrameIdx(1, 0, 0, 0), CFrameIdx(0, 0, 1, 0), CFrameIdx(0, 0, 0, 1)}) {
        // The frame takes the index over, also when it refuses it.
        EXPECT_THROW(FakeFrame(image, *new CFrameIdx(idx)), const char*);
    }
    FakeFrame ok(image, *new CFrameIdx(0, 1, 0, 0));
    EXPECT_NO_THROW(ok.DbgValidateIdx());
}

TEST(Frame, OwnCoordinatesAndTheImagesXAndY)
{
    FakeDoc doc({PlacedImage(2, {EvenAxis(Z, 10, 0.5, 5, L"10^-6m^1")})});
    FakeImage& image = doc.Image(0);
    CCoordinate* const imageX = image.Coords().at(X);
    CCoordinate* const imageY = image.Coords().at(Y);
    {
        // The inner scope destroys the frame early, so that the checks after it can show that the
        // shared X and Y coordinates were not deleted with it.
        FakeFrame frame(image, *new CFrameIdx(3, 1, 0, 0));
        CCoords& coords = frame.Coords();
        ASSERT_EQ(coords.size(), 4u);
        EXPECT_EQ(coords.at(Z)->Index(), 3u);
        // Start 10 plus 3 steps of 0.5.
        EXPECT_EQ(coords.at(Z)->Value(), 11.5);
        EXPECT_EQ(coords.at(Z)->Creator(), &frame);
        EXPECT_EQ(coords.at(C)->Index(), 1u);
        EXPECT_EQ(coords.at(C)->Creator(), &frame);
        // X and Y are the image's own objects, compared by pointer, while Z and C were created by
        // the frame.
        EXPECT_EQ(coords.at(X), imageX);
        EXPECT_EQ(coords.at(Y), imageY);
        EXPECT_EQ(&frame.Coords(), &coords);
        EXPECT_EQ(frame.PixelWidth(), image.PixelWidth());
        EXPECT_EQ(frame.ZoomoutFactor(), 1.0);
        EXPECT_EQ(&frame.ParentMultiDimImg(), &image);
    }
    // The image's coordinates outlive the frame.
    EXPECT_EQ(image.Coords().at(X), imageX);
    EXPECT_EQ(imageX->Value(), 0);
    EXPECT_EQ(imageY->Index(), 0u);
}

TEST(Frame, AddressedByCoordinatesKeepsThemAsTheirCreatorLeftThem)
{
    FakeDoc doc({PlacedImage(3, {EvenAxis(Z, 0, 1, 4, L"10^-6m^1")})});
    FakeImage& image = doc.Image(0);
    CTmpCoordDeletor temporaries;
    temporaries.push_back(new CCoordinate(2, *image.Dimensions().at(Z), nullptr));
    temporaries.push_back(new CCoordinate(1, *image.Dimensions().at(C), nullptr));
    {
        // The frame uses the supplied coordinate objects themselves, not copies, and adds the
        // image's X and Y. It must not delete the supplied ones: temporaries does that, and a
        // second delete would corrupt the heap.
        FakeFrame frame(image, *new CCoords{{Z, temporaries.v[0]}, {C, temporaries.v[1]}});
        CCoords& coords = frame.Coords();
        EXPECT_EQ(coords.at(Z), temporaries.v[0]);
        EXPECT_EQ(coords.at(C), temporaries.v[1]);
        EXPECT_EQ(coords.at(X), image.Coords().at(X));
        EXPECT_EQ(frame.Channel().ID(), 1);
    }
    EXPECT_EQ(temporaries.v[0]->Index(), 2u);  // still alive

    temporaries.push_back(new CCoordinate(0, *image.Dimensions().at(P), nullptr));
    EXPECT_THROW(FakeFrame(image, *new CCoords{{P, temporaries.v[2]}}), const char*);
    FakeDoc withoutZ({PlacedImage(3)});
    // The same Z coordinate was accepted above; here it fails because this image has no Z axis.
    EXPECT_THROW(FakeFrame(withoutZ.Image(0), *new CCoords{{Z, temporaries.v[0]}}), const char*);
}

TEST(Frame, SizeIsTheImagesAndUnknownWithIt)
{
    ImageSpec spec = PlacedImage(1);
    spec.pixelWidth = 640;
    // NaN marks the height as unknown. It must come out as kUnknown in pixels and as NaN in
    // real-world units, without spoiling the known width.
    spec.pixelHeight = std::numeric_limits<double>::quiet_NaN();
    FakeDoc doc({spec});
    FakeFrame frame(doc.Image(0), *new CFrameIdx(0, 0, 0, 0));
    EXPECT_EQ(frame.PixelWidth(), 640u);
    EXPECT_EQ(frame.PixelHeight(), kUnknown);
    EXPECT_TRUE(std::isnan(frame.RealWorldHeight()));
}

TEST(Frame, ChannelOfItsCPosition)
{
    ImageSpec spec = PlacedImage(2);
    spec.channelIds = {0, 5};  // C has two points, 0 and 1; there is no channel 1
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    FakeFrame first(image, *new CFrameIdx(0, 0, 0, 0));
    EXPECT_EQ(&first.Channel(), image.Channels().at(0));
    FakeFrame second(image, *new CFrameIdx(0, 1, 0, 0));
    // Creating the frame at C position 1 succeeds; only the channel look-up, which finds no ID 1,
    // asserts.
    EXPECT_THROW(second.Channel(), const char*);
    EXPECT_EQ(image.Channels().size(), 2u);  // the look-up adds nothing
}

TEST(Frame, JpegTablesOnlyForJpeg7)
{
    struct Case {
        PixelFrameCompressionType::E compression;
        std::string tables;
        int error;
        // Expected after two calls of JpegTables: 0 when the compression type is refused before
        // the initialiser, 1 when the first answer is kept, 2 when a failure is retried.
        int initCalls;
    };
    const Case cases[] = {
        {PixelFrameCompressionType::Jpeg, "tables", EBADFD, 0},
        {PixelFrameCompressionType::None, "tables", EBADFD, 0},
        {PixelFrameCompressionType::Jpeg7, "tables", 0, 1},
        {PixelFrameCompressionType::Jpeg7, "", ENODATA, 2},  // a failed init is asked again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.compression << " " << c.tables);
        ImageSpec spec = PlacedImage(1);
        spec.channel.compression = c.compression;
        spec.jpegTables = c.tables;
        FakeDoc doc({spec});
        FakeImage& image = doc.Image(0);
        FakeFrame frame(image, *new CFrameIdx(0, 0, 0, 0));
        // A fresh capture for each case, so the count below covers just the two calls made here.
        const vordal::test::LogCapture log;
        const unsigned char* first = nullptr;
        for (int call = 0; call < 2; ++call) {
            // A successful call need not reset errno, so a value left from the previous call would
            // blur the check.
            errno = 0;
            CArrayStartAndSize<unsigned char>& tables = frame.JpegTables();
            EXPECT_EQ(errno, c.error);
            if (c.error != 0) {
                EXPECT_EQ(tables.Arr, nullptr);
                EXPECT_EQ(tables.Size, 0u);
                continue;
            }
            ASSERT_EQ(tables.Size, c.tables.size());
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(tables.Arr), tables.Size), c.tables);
            // On the second call the same buffer must come back, not a new copy.
            if (first != nullptr) {
                EXPECT_EQ(tables.Arr, first);
            }
            first = tables.Arr;
        }
        EXPECT_EQ(image.calls["JpegTables_init"], c.initCalls);
        EXPECT_EQ(log.Count(kNotJpeg7), c.error == EBADFD ? 2u : 0u);
    }
}

TEST(Frame, EnumeratedFramesHaveTheirPositions)
{
    FakeDoc doc({PlacedImage(2, {EvenAxis(T, 0, 40, 3, L"10^-3s^1")})});
    for (auto& [idx, frame] : doc.Image(0).Frames()) {
        CCoords& coords = frame->Coords();
        EXPECT_EQ(coords.at(T)->Index(), idx.T);
        EXPECT_EQ(coords.at(C)->Index(), idx.C);
        // Comparing the ID with the C index works because this image numbers its channels from 0.
        EXPECT_EQ(frame->Channel().ID(), static_cast<int>(idx.C));
    }
}

}  // namespace
