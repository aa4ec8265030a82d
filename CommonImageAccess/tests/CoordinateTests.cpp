/*
 * Checks coordinates on image axes, the objects that build and own sets of them, and pixel
 * rectangles. A fake document supplies the dimensions, and must outlive the coordinates that refer
 * to them. TestObj answers the initialisers of ObjThatHasCoords from its own fields and counts
 * calls, which tells a kept answer from one asked for again. CountedCoordinate keeps a count of
 * live instances, which shows who frees what. Broken rules are expected as thrown const char*
 * values, and a dimension of the wrong kind as std::bad_cast.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <typeinfo>

#include "CommonDefinitions/common.h"
#include "CommonImageAccess/Coordinate/Coordinate.h"
#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"
#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Coordinate/TmpCoordDeletor.h"
#include "FakeFormat.h"

using namespace fakefmt;

namespace {

// An image at (1000, 1000) of 100 x 100 pixels of 0.5 micrometres, with a
// Z of 5 points, 6 channels and 3 levels.
FakeDoc TestDoc()
{
    ImageSpec spec = PlainImage();
    spec.dimensions = {PixelDim(X, 100, 0.5, L"10^-6m^1"), PixelDim(Y, 100, 0.5, L"10^-6m^1"),
                       EvenAxis(Z, 0, 1, 5, L"10^-6m^1")};
    spec.position = {{X, 1000}, {Y, 1000}};
    // Channel indexes therefore run from 0 to 5, and 6 is the first one refused.
    spec.channels = 6;
    spec.levels = {true, true, true};
    return FakeDoc({spec});
}

// Tells how many coordinates are alive.
class CountedCoordinate : public CCoordinate {
public:
    // The count goes up after the base constructor has returned, so a coordinate whose
    // construction throws is never counted.
    CountedCoordinate(uint32_t index, CDimension& dim, ObjThatHasCoords* creator) : CCoordinate(index, dim, creator)
    {
        ++alive;
    }
    ~CountedCoordinate() override { --alive; }
    static int alive;
};
// Shared by the tests in this process, so each has to bring it back to 0 for the next one's counts
// to hold.
int CountedCoordinate::alive = 0;

// An object whose initialisers answer from its fields and count their calls.
class TestObj : public ObjThatHasCoords {
public:
    explicit TestObj(bool realWorldSizes) : ObjThatHasCoords(realWorldSizes) {}
    // By default the initialiser fails and the object has no coordinates.
    std::function<bool(TestObj&, CCoords&)> coords = [](TestObj&, CCoords&) { return false; };
    // Not set: the initialiser fails.
    std::optional<double> width;
    std::optional<double> height;
    double zoom = 1;
    int coordsCalls = 0;
    int widthCalls = 0;

protected:
    bool Coords_init(CCoords& c) override
    {
        // Counted before the answer, so that failed and throwing calls are included.
        ++coordsCalls;
        return coords(*this, c);
    }
    bool PixelOrRealWorldWidth_init(double& out) override
    {
        ++widthCalls;
        return Answer(width, out);
    }
    bool PixelOrRealWorldHeight_init(double& out) override { return Answer(height, out); }
    bool ZoomoutFactor_init(double& out) override
    {
        out = zoom;
        return true;
    }

private:
    // Without a value it fails with ENODATA and leaves out as it was.
    static bool Answer(const std::optional<double>& value, double& out)
    {
        if (!value) {
            errno = ENODATA;
            return false;
        }
        out = *value;
        return true;
    }
};

// X and Y coordinates by index on the image's pixel dimensions.
std::function<bool(TestObj&, CCoords&)> PlacedAt(CDimensions& dims, uint32_t x, uint32_t y)
{
    // Holds dims by reference, so the document must still exist when the initialiser runs. Passing
    // self as creator makes the object the owner of both coordinates.
    return [&dims, x, y](TestObj& self, CCoords& c) {
        c[X] = new CCoordinate(x, *dims.at(X), &self);
        c[Y] = new CCoordinate(y, *dims.at(Y), &self);
        return true;
    };
}

TEST(Coordinate, UnitlessAxesKeepIndexAndValueAlike)
{
    FakeDoc doc = TestDoc();
    CDimensions& dims = doc.Image(0).Dimensions();
    // The order of the arguments picks the constructor: an index comes before the dimension, a
    // value after it.
    CCoordinate byIndex(5, *dims.at(C), nullptr);
    EXPECT_EQ(byIndex.Value(), 5.0);
    EXPECT_TRUE(byIndex.DbgWasInitedWithIndexOrValue);
    CCoordinate byValue(*dims.at(P), 2.0, nullptr);
    EXPECT_EQ(byValue.Index(), 2u);
    EXPECT_FALSE(byValue.DbgWasInitedWithIndexOrValue);
    EXPECT_TRUE(IsUnitlessDimension(C) && IsUnitlessDimension(P));
    EXPECT_FALSE(IsUnitlessDimension(X) || IsUnitlessDimension(Z));

    // On an axis without units the value must itself be a valid index: 2.5 is not whole, -1 lies
    // before the first channel, 6 past the last, and NaN is no number.
    for (const double bad : {2.5, -1.0, 6.0, std::nan("")}) {
        EXPECT_THROW(CCoordinate(*dims.at(C), bad, nullptr), const char*) << bad;
    }
    EXPECT_THROW(CCoordinate(6, *dims.at(C), nullptr), const char*);
}

TEST(Coordinate, IndexRangeDependsOnTheAxis)
{
    FakeDoc doc = TestDoc();
    CDimensions& dims = doc.Image(0).Dimensions();
    // Tiles and areas lie past the image's own pixels.
    CCoordinate pastX(500, *dims.at(X), nullptr);
    // Gives 1250, although the image's own pixels end at index 99.
    EXPECT_EQ(pastX.Value(), 1000 + 500 * 0.5);
    EXPECT_EQ(pastX.Index(), 500u);
    // Z has 5 points, so 4 is its last index. X may run past its size but still refuses
    // 0xFFFFFFFF.
    EXPECT_THROW(CCoordinate(5, *dims.at(Z), nullptr), const char*);
    EXPECT_THROW(CCoordinate(0xFFFFFFFF, *dims.at(X), nullptr), const char*);

    CCoordinate z(*dims.at(Z), 2.0, nullptr);
    EXPECT_EQ(z.Index(), 2u);
    EXPECT_EQ(z.Value(), 2.0);
    // Below the first point: no index to derive.
    CCoordinate unplaced(*dims.at(Z), -1.0, nullptr);
    // Unlike on the unitless axes, the constructor accepts the value, and the throw comes when the
    // index is asked for.
    EXPECT_THROW(unplaced.Index(), const char*);
}

TEST(Coordinate, PixelValueNeedsAPixelDimension)
{
    FakeDoc doc = TestDoc();
    CDimensions& dims = doc.Image(0).Dimensions();
    CCoordinate x(10, *dims.at(X), nullptr);
    EXPECT_EQ(&x.PixDim(), dims.at(X));
    EXPECT_EQ(x.PixelValue(1), 10u);
    CCoordinate z(1, *dims.at(Z), nullptr);
    // The Z axis is not a pixel dimension. The failed cast surfaces as std::bad_cast, so a handler
    // for const char* would not catch it.
    EXPECT_THROW(z.PixDim(), std::bad_cast);
    EXPECT_THROW(z.PixelValue(1), std::bad_cast);
}

TEST(ObjThatHasCoords, PixelSizesAreAskedOnEveryCall)
{
    FakeDoc doc = TestDoc();
    // With false the initialisers answer in pixels, and real-world sizes are derived from them.
    TestObj obj(false);
    obj.coords = PlacedAt(doc.Image(0).Dimensions(), 0, 0);
    obj.zoom = 2;
    EXPECT_EQ(obj.PixelWidth(), kUnknown);
    EXPECT_TRUE(std::isnan(obj.RealWorldWidth()));
    // A failed answer is not kept, so the two getters called the initialiser once each.
    EXPECT_EQ(obj.widthCalls, 2);
    obj.width = 10;
    EXPECT_EQ(obj.PixelWidth(), 10u);
    // 10 pixels, each standing for 2 image pixels of 0.5 micrometres, make 10 micrometres.
    EXPECT_EQ(obj.RealWorldWidth(), 10 * 2 * 0.5);
    EXPECT_EQ(obj.widthCalls, 4);
    // The real-world size is kept; the pixel size is asked again, and a
    // later failure leaves the last answer.
    obj.width.reset();
    EXPECT_EQ(obj.RealWorldWidth(), 10.0);
    EXPECT_EQ(obj.widthCalls, 4);
    EXPECT_EQ(obj.PixelWidth(), 10u);
    EXPECT_EQ(obj.widthCalls, 5);
}

TEST(ObjThatHasCoords, PixelSizeMustBeAWhole32BitNumber)
{
    // 4294967295 is whole and fits 32 bits, but is refused too; the largest size accepted is one
    // less.
    for (const double bad : {3.5, -1.0, 4294967295.0, std::nan("")}) {
        TestObj obj(false);
        obj.width = bad;
        obj.height = bad;
        EXPECT_THROW(obj.PixelWidth(), const char*) << bad;
        EXPECT_THROW(obj.PixelHeight(), const char*) << bad;
    }
    TestObj largest(false);
    largest.width = 4294967294.0;
    EXPECT_EQ(largest.PixelWidth(), 4294967294u);
}

TEST(ObjThatHasCoords, RealWorldSizesGivePixelSizes)
{
    FakeDoc doc = TestDoc();
    // With true the initialisers answer in real-world units, and pixel sizes are derived by
    // dividing by pixel size times zoom.
    TestObj obj(true);
    obj.coords = PlacedAt(doc.Image(0).Dimensions(), 40, 2);
    obj.zoom = 2;
    obj.width = 50;
    obj.height = 3;
    EXPECT_EQ(obj.PixelWidth(), 50u);  // 50 / (0.5 * 2)
    EXPECT_EQ(obj.PixelHeight(), 3u);
    EXPECT_EQ(obj.RealWorldWidth(), 50);
    // One call served both getters: the first answer was kept and then used for the real-world
    // width.
    EXPECT_EQ(obj.widthCalls, 1);
    EXPECT_EQ(obj.PixelX(), 40u);
    EXPECT_EQ(obj.PixelY(), 2u);
    const CPixelRect rect = obj.PixelRect();
    EXPECT_EQ(rect.X(), 40u);
    EXPECT_EQ(rect.Y(), 2u);
    EXPECT_EQ(rect.Width(), 50u);
    EXPECT_EQ(rect.Height(), 3u);

    TestObj unknown(true);
    EXPECT_EQ(unknown.PixelWidth(), kUnknown);
    EXPECT_TRUE(std::isnan(unknown.RealWorldWidth()));
    // An unknown size is asked for again by each getter.
    EXPECT_EQ(unknown.widthCalls, 2);
    // A size without an X coordinate to measure it on.
    unknown.width = 5;
    // The pixel size comes from the X coordinate's dimension, and this object's initialiser for
    // coordinates fails.
    EXPECT_THROW(unknown.PixelWidth(), const char*);
    EXPECT_THROW(unknown.PixelX(), const char*);
}

TEST(ObjThatHasCoords, CoordinatesBelongToTheirCreator)
{
    FakeDoc doc = TestDoc();
    CDimensions& dims = doc.Image(0).Dimensions();
    {
        TestObj owner(false);
        owner.coords = [&dims](TestObj& self, CCoords& c) {
            c[Z] = new CountedCoordinate(1, *dims.at(Z), &self);
            return true;
        };
        ASSERT_EQ(owner.Coords().size(), 1u);
        {
            TestObj borrower(false);
            borrower.coords = [&](TestObj& self, CCoords& c) {
                // The borrower's set now points at a coordinate whose creator is still the owner,
                // so the borrower must not free it.
                c[Z] = owner.Coords().at(Z);
                c[C] = new CountedCoordinate(2, *dims.at(C), &self);
                return true;
            };
            borrower.Coords();
            EXPECT_EQ(CountedCoordinate::alive, 2);
            {
                // The copy created neither coordinate, so its end must free neither; otherwise the
                // borrower would free its own a second time.
                const TestObj copy(borrower);
            }
            EXPECT_EQ(CountedCoordinate::alive, 2);
        }
        // The borrower's end freed the C coordinate it made, and the owner's Z can still be read.
        EXPECT_EQ(CountedCoordinate::alive, 1);
        EXPECT_EQ(owner.Coords().at(Z)->Index(), 1u);
    }
    EXPECT_EQ(CountedCoordinate::alive, 0);
}

TEST(ObjThatHasCoords, FailedCoordinatesAreUndoneAndRetried)
{
    FakeDoc doc = TestDoc();
    CDimensions& dims = doc.Image(0).Dimensions();
    TestObj other(false);
    // Lives on the stack and names another creator, so deleting it while undoing the failed set
    // would be an error.
    CountedCoordinate foreign(0, *dims.at(Z), &other);
    TestObj obj(false);
    obj.coords = [&](TestObj& self, CCoords& c) {
        c[Z] = &foreign;
        c[C] = new CountedCoordinate(0, *dims.at(C), &self);
        return false;
    };
    EXPECT_TRUE(obj.Coords().empty());
    // Failure is not remembered: the second request runs the initialiser again, and what that run
    // made is freed again.
    EXPECT_TRUE(obj.Coords().empty());
    EXPECT_EQ(obj.coordsCalls, 2);
    EXPECT_EQ(CountedCoordinate::alive, 1);  // only the foreign one

    // An initialiser asking for its own coordinates is caught; one that
    // throws is undone like a failed one.
    obj.coords = [](TestObj& self, CCoords&) { return self.Coords().empty(); };
    // The inner request throws while the outer one is still running. The progress flag must be
    // cleared on the way out, or later requests would be refused as nested ones.
    EXPECT_THROW(obj.Coords(), const char*);
    EXPECT_FALSE(obj.DbgCoordsInitIsInProgress);
    obj.coords = [&](TestObj& self, CCoords& c) {
        // Made before the line that throws, so there is something to free.
        c[C] = new CountedCoordinate(0, *dims.at(C), &self);
        c[Z] = new CCoordinate(5, *dims.at(Z), &self);  // past the last point
        return true;
    };
    EXPECT_THROW(obj.Coords(), const char*);
    EXPECT_FALSE(obj.DbgCoordsInitIsInProgress);
    EXPECT_EQ(CountedCoordinate::alive, 1);
    // Two failed runs, the one that asked for itself and the one that threw; the nested request
    // never reached the initialiser.
    EXPECT_EQ(obj.coordsCalls, 4);
    obj.coords = PlacedAt(dims, 0, 0);
    EXPECT_EQ(obj.Coords().size(), 2u);
}

TEST(TmpCoordDeletor, DeletesAtTheEndOfTheScope)
{
    FakeDoc doc = TestDoc();
    CDimensions& dims = doc.Image(0).Dimensions();
    {
        CTmpCoordDeletor deletor;
        // No creator is named here, so freeing these falls to the deletor alone.
        deletor.push_back(new CountedCoordinate(1, *dims.at(Z), nullptr));
        deletor.push_back(new CountedCoordinate(2, *dims.at(C), nullptr));
        EXPECT_EQ(CountedCoordinate::alive, 2);
    }
    EXPECT_EQ(CountedCoordinate::alive, 0);
}

TEST(PixelRect, FieldsFitBelowTheNotKnownValue)
{
    const CPixelRect rect(1, 2, 3, 0xFFFFFFFE);
    EXPECT_EQ(rect.X(), 1u);
    EXPECT_EQ(rect.Y(), 2u);
    EXPECT_EQ(rect.Width(), 3u);
    EXPECT_EQ(rect.Height(), 0xFFFFFFFEu);
    using Getter = uint32_t (CPixelRect::*)() const;
    // Listed in the order of the constructor's arguments, so getters[i] reads the field that v[i]
    // sets.
    const Getter getters[] = {&CPixelRect::X, &CPixelRect::Y, &CPixelRect::Width, &CPixelRect::Height};
    for (size_t i = 0; i < 4; ++i) {
        uint32_t v[4] = {0, 0, 0, 0};
        v[i] = 0xFFFFFFFF;
        // The constructor takes the value unchecked; the check sits in the getter.
        const CPixelRect bad(v[0], v[1], v[2], v[3]);
        EXPECT_THROW((bad.*getters[i])(), const char*) << i;
    }
}

TEST(PixelRect, ReadsTheHostRectangleInPlace)
{
    const tagCMN_RECT host{7, 8, 9, uint64_t{1} << 40};
    CPixelRect rect(0, 0, 0, 0);
    // Works as long as CPixelRect has the same size and field order as tagCMN_RECT; a virtual
    // function or an extra member would break it.
    std::memcpy(static_cast<void*>(&rect), &host, sizeof host);
    EXPECT_EQ(rect.X(), 7u);
    EXPECT_EQ(rect.Y(), 8u);
    EXPECT_EQ(rect.Width(), 9u);
    // 2^40 cut to 32 bits would read as 0, so the getter throws instead of returning it.
    EXPECT_THROW(rect.Height(), const char*);
}

}  // namespace
