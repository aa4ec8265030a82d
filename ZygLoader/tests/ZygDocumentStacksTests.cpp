// The document's image map, display order and display questions.
#include <cerrno>
#include <optional>

#include "ZygStackSupport.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// A: TIFF-stored, ID 0; B: tile file, ID 5; C: vector graphics, ID 2.
ZygField StackA() { return Stack(0, {Frame(FrameStore::TiffDirectory)}); }
// The ID of 5 differs from the stack's position in the collection, so mixing up ID and index shows
// in the tests.
ZygField StackB() { return Stack(5, {Frame(FrameStore::TileFile)}); }
ZygField StackC() { return Stack(2, {VectorFrame()}); }

// The flow shows C first, then A, then B. C is vector graphics and gets no entry in the image map,
// so the group order counts from A: A is 0 and B is 1. The extra fields go to the layers of A and
// B.
std::vector<ZygField> Abc(std::vector<ZygField> aFields = {}, std::vector<ZygField> bFields = {})
{
    return {StackA(), StackB(), StackC(),
            Flow({ShowLayer(0, 2), ShowLayer(1, 0, std::move(aFields)), ShowLayer(2, 5, std::move(bFields))})};
}

// Keeps the directory and the opened document together. Members are destroyed in reverse order, so
// the document goes before the directory that holds its file; swapping the two declarations would
// turn that round.
struct Opened {
    explicit Opened(const Bytes& container)
    {
        vordal::test::WriteFile(dir / "slide.zyg", container);
        result = OpenFile(dir / "slide.zyg");
    }
    CZygImgDoc& Doc() { return *result.doc; }
    vordal::test::TempDir dir;
    OpenResult result;
};

// Reads the order through the public property query and checks its type before using the integer
// member of the value.
int32_t GroupOrder(CMultiDimImage& image)
{
    AC_VALUE value{};
    EXPECT_TRUE(image.ImgDispChannelProperty(L"ZYG_GroupOrder", value));
    EXPECT_EQ(value.nType, AC_VT_INTEGER);
    return value.value.nInteger;
}

}  // namespace

TEST(ZygDocumentStacks, ImageMapAndDisplayOrder)
{
    struct Case {
        const char* name;
        std::vector<ZygField> children;
        bool assertion;
        int failure;  // errno of a failed loading
        std::vector<uint32_t> ids;
        std::map<uint32_t, int32_t> orders;
    };
    // Field 10056 has three states. Absent, the stack counts in the order. False keeps the image
    // but gives it order -1, and B moves up to 0. True drops the image from the map; for B, the
    // last layer, the loading instead fails with ENOEXEC and an empty map. Layers with operation
    // type -1 or 1 show no stack and take no place in the order, but type 0 or a stack ID on such
    // a layer is an assertion. The number of stack layers must match the number of stacks.
    const std::vector<Case> cases = {
        {"as given", Abc(), false, 0, {0, 5}, {{0, 0}, {5, 1}}},
        {"A hidden false", Abc({Bool(10056, false)}), false, 0, {0, 5}, {{0, -1}, {5, 0}}},
        {"A hidden true", Abc({Bool(10056, true)}), false, 0, {5}, {{5, 0}}},
        {"B hidden true", Abc({}, {Bool(10056, true)}), false, ENOEXEC, {}, {}},
        {"layer second tags 0, 2",
         {StackA(), StackB(), StackC(), Flow({ShowLayer(0, 2), ShowLayer(2, 0), ShowLayer(3, 5)})}, true, 0, {}, {}},
        {"operation type 0",
         {StackA(), Flow({DispLayer(0, {DispChannel({Int32(10000, 0)})}), ShowLayer(1, 0)})}, true, 0, {}, {}},
        {"operation types -1 and 1",
         {StackA(), Flow({DispLayer(0, {DispChannel({Int32(10000, -1)})}), ShowLayer(1, 0),
                          DispLayer(2, {DispChannel({Int32(10000, 1)})})})},
         false, 0, {0}, {{0, 0}}},
        {"operation layer naming a stack",
         {StackA(), Flow({DispLayer(0, {DispChannel({Int32(10000, 1), Int32(10005, 0)})}), ShowLayer(1, 0)})}, true,
         0, {}, {}},
        {"two layers showing the first of two stacks",
         {StackA(), StackB(), Flow({ShowLayer(0, 0), ShowLayer(1, 0)})}, false, 0, {0, 5}, {{0, 0}}},
        {"no flow, no stacks", {}, false, 0, {}, {}},
        {"two stacks, one stack layer", {StackA(), StackB(), Flow({ShowLayer(0, 0)})}, true, 0, {}, {}},
        {"a layer naming no stack", {StackA(), Flow({ShowLayer(0, 0), ShowLayer(1, 9)})}, true, 0, {}, {}},
        {"vector graphics and a tile file", {Stack(2, {VectorFrame(true)}), Flow({ShowLayer(0, 2)})}, true, 0, {},
         {}},
        {"a layer without channels", {StackA(), Flow({ShowLayer(0, 0), DispLayer(1, {})})}, true, 0, {}, {}},
        {"a later channel showing a stack",
         {StackA(), Flow({DispLayer(0, {DispChannel({Int32(10005, 0)}), DispChannel({Int32(10005, 0)})})})}, true, 0,
         {}, {}},
        {"hidden, then shown again",
         {StackA(), Flow({ShowLayer(0, 0, {Bool(10056, true)}), ShowLayer(1, 0)})}, true, 0, {}, {}},
        {"no flow with stacks", {StackA()}, true, 0, {}, {}},
        {"a stack without frames", {Stack(0, {}), Flow({ShowLayer(0, 0)})}, true, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened(CollectionContainer(c.children));
        // Opening succeeds for the broken flows too; the image map is built, and the flow checked,
        // when MultiDimImages is called.
        ASSERT_EQ(opened.result.error, 0);
        if (c.assertion) {
            EXPECT_THROW(opened.Doc().MultiDimImages(), const char*);
            continue;
        }
        // Reset so that a value left from opening does not count as a failure of the loading.
        errno = 0;
        CMultiDimImages& images = opened.Doc().MultiDimImages();
        // A failed loading reports through errno and still returns a map, here an empty one, so
        // the checks below run for it as well.
        EXPECT_EQ(errno, c.failure);
        std::vector<uint32_t> ids;
        for (const auto& entry : images) {
            ids.push_back(entry.first);
            EXPECT_EQ(entry.second->ID(), entry.first);
        }
        EXPECT_EQ(ids, c.ids);
        // Looks up just the stacks a row lists. Where two layers show A, stack B is in the map but
        // left out of the orders, since it has no layer to answer from.
        for (const auto& [id, order] : c.orders) {
            EXPECT_EQ(GroupOrder(*images.at(id)), order) << id;
        }
    }
}

// The stack count and the layer count agree here, two each, so the refusal comes from the shared
// ID and not from the count check.
TEST(ZygDocumentStacks, DuplicateStackIdFailsTheLoading)
{
    // Both layers name ID 0: the flow's first match is the first stack, so the
    // check passes for the first and refuses the second (one ID, two stacks).
    Opened opened(CollectionContainer({StackA(), StackA(), Flow({ShowLayer(0, 0), ShowLayer(1, 0)})}));
    EXPECT_THROW(opened.Doc().MultiDimImages(), const char*);
}

TEST(ZygDocumentStacks, VisibleLayersListFollowsTheFlowAndTheFilter)
{
    // Two stack layers for two stacks, both showing A: B has an image but no
    // layer, so no display answer.
    Opened opened(CollectionContainer({StackA(), StackB(), Flow({ShowLayer(0, 0), ShowLayer(1, 0)})}));
    ASSERT_EQ(opened.Doc().MultiDimImages().size(), 2u);
    CMultiDimImage& a = *opened.Doc().MultiDimImages().at(0);
    CMultiDimImage& b = *opened.Doc().MultiDimImages().at(5);
    EXPECT_EQ(GroupOrder(a), 0);
    AC_VALUE value{};
    // No layer shows B, so the query returns false instead of giving an order such as -1.
    EXPECT_FALSE(b.ImgDispChannelProperty(L"ZYG_GroupOrder", value));
    // Rebuilt with a filter that leaves A out.
    opened.Doc().InitializeVisibleDiplayLayersList({5});
    // The image obtained earlier is asked again: the order follows the rebuilt list, and a stack
    // the filter leaves out reports -1.
    EXPECT_EQ(GroupOrder(a), -1);
}

TEST(ZygDocumentStacks, DisplayQueries)
{
    // The plane fields sit on the layer that shows C, the vector graphics, and yet the queries
    // below ask A. Plane answers therefore come from the flow's plane layer and not from the layer
    // of the image asked.
    const ZygField plane = DispChannel({Int32(10005, 2), Doubles(20006, {0.1, 2}), Doubles(20007, {1e-5, 12.5}),
                                        Int32s(20008, {0, 0, 1024, 768})});
    Opened opened(CollectionContainer(
        {StackA(), StackB(), StackC(),
         Flow({DispLayer(0, {plane}), ShowLayer(1, 0), ShowLayer(2, 5, {Int32(10001, 3), Double(10009, 0.25)})})}));
    CZygImgDoc& doc = opened.Doc();
    ASSERT_EQ(doc.MultiDimImages().size(), 2u);
    CMultiDimImage& a = *doc.MultiDimImages().at(0);
    CMultiDimImage& b = *doc.MultiDimImages().at(5);

    AC_VALUE value{};
    ASSERT_TRUE(a.ImgDispChannelProperty(L"ZYG_GroupRenderOperation", value));
    EXPECT_EQ(value.nType, AC_VT_INTEGER);
    // The layer of A stores no operation field, and the answer is 0; B stores 3 in field 10001.
    EXPECT_EQ(value.value.nInteger, 0);
    ASSERT_TRUE(b.ImgDispChannelProperty(L"ZYG_GroupRenderOperation", value));
    EXPECT_EQ(value.value.nInteger, 3);
    ASSERT_TRUE(b.ImgDispChannelProperty(L"ZYG_GroupTransparency", value));
    EXPECT_EQ(value.nType, AC_VT_DOUBLE);
    // 0.25 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ(value.value.dDouble, 0.25);
    // A marker: the three failing queries below must leave the value as it was. They cover a field
    // the layer lacks, a key with an extra letter and a key in the wrong case, so keys match
    // exactly.
    value.nType = AC_VT_STRING;
    EXPECT_FALSE(a.ImgDispChannelProperty(L"ZYG_GroupTransparency", value));
    EXPECT_FALSE(a.ImgDispChannelProperty(L"ZYG_GroupOrderX", value));
    EXPECT_FALSE(a.ImgDispChannelProperty(L"zyg_grouporder", value));
    EXPECT_EQ(value.nType, AC_VT_STRING);  // untouched

    struct Plane {
        const wchar_t* key;
        std::optional<std::string> text;
    };
    // Numbers are written with up to 17 significant digits, enough to read the same double back,
    // so 0.1 appears as 0.10000000000000001. This plane stores no unit field, and both unit
    // queries then answer PIXEL.
    const Plane planes[] = {
        {L"ZYG_GroupPlaneUnit", "PIXEL"},
        {L"ZYG_GroupPlaneYUnit", "PIXEL"},
        {L"ZYG_GroupPlaneOrigin", "0.10000000000000001,2"},
        {L"ZYG_GroupPlaneScale", "1.0000000000000001e-05,12.5"},
        {L"ZYG_GroupPlaneSize", "0,0,1024,768"},
        {L"ZYG_GroupPlane", std::nullopt},
    };
    for (const Plane& p : planes) {
        // Set anew for each key, so a failed query can be seen to leave the text alone.
        std::string text = "untouched";
        const bool answered = a.ImgPlaneProperty(p.key, text);
        EXPECT_EQ(answered, p.text.has_value());
        EXPECT_EQ(text, p.text.value_or("untouched"));
    }
}

TEST(ZygDocumentStacks, ShortPlaneArraysAndStoredUnits)
{
    // The origin has one value of two, the size three of four, and the scale is missing. Each of
    // these must fail without a partial answer, while the stored units for X and Y are returned as
    // they stand and do not become PIXEL.
    const ZygField plane = DispChannel({Int32(10005, 0), Doubles(20006, {0.5}), Int32s(20008, {0, 0, 1024}),
                                        Text(2011, u"10^-6m^1"), Text(2063, u"10^-9m^1")});
    Opened opened(CollectionContainer({StackA(), Flow({DispLayer(0, {plane})})}));
    CMultiDimImage& a = *opened.Doc().MultiDimImages().at(0);
    std::string text = "untouched";
    EXPECT_FALSE(a.ImgPlaneProperty(L"ZYG_GroupPlaneOrigin", text));
    EXPECT_FALSE(a.ImgPlaneProperty(L"ZYG_GroupPlaneSize", text));
    EXPECT_FALSE(a.ImgPlaneProperty(L"ZYG_GroupPlaneScale", text));
    EXPECT_EQ(text, "untouched");
    ASSERT_TRUE(a.ImgPlaneProperty(L"ZYG_GroupPlaneUnit", text));
    EXPECT_EQ(text, "10^-6m^1");
    ASSERT_TRUE(a.ImgPlaneProperty(L"ZYG_GroupPlaneYUnit", text));
    EXPECT_EQ(text, "10^-9m^1");
}

// The two queries differ on an empty flow. Asking for a layer property returns false when there is
// no flow but true when a flow has no layers, so true does not prove that a value was found. The
// plane query returns false in both situations.
TEST(ZygDocumentStacks, QueriesWithoutFlowOrLayers)
{
    Opened opened(CollectionContainer({}));
    AC_VALUE value{};
    std::string text;
    EXPECT_FALSE(opened.Doc().IterateDPFAndGetDisplayLayerAndChannel(0, L"ZYG_GroupRenderOperation", value));
    EXPECT_FALSE(opened.Doc().IteratePlaneProperty(L"ZYG_GroupPlaneUnit", text));
    Opened emptyFlow(CollectionContainer({Flow({})}));
    EXPECT_TRUE(emptyFlow.Doc().IterateDPFAndGetDisplayLayerAndChannel(0, L"ZYG_GroupRenderOperation", value));
    EXPECT_FALSE(emptyFlow.Doc().IteratePlaneProperty(L"ZYG_GroupPlaneUnit", text));
}
