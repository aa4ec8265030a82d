// Writes the seed corpus of ZygContainerFuzzer: the writer's fixtures (one
// of every field kind, measurement blobs, chains that loop or end early,
// the schema-complete container and measurement objects with shapes)
// and a corruption series over the richest of them (cut short, and each
// header word in turn set to all ones); then containers with thumbnails
// (stored bitmaps, pictures in TIFF directory 0) and slide images.
//   ZygContainerSeeds <folder>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "ZygLoader/tests/OmeTiffFixture.h"
#include "ZygLoader/tests/ZygContainerWriter.h"
#include "ZygLoader/tests/ZygDocumentFixtures.h"
#include "ZygLoader/tests/ZygSchemaFixture.h"
#include "ZygLoader/tests/ZygStackBuilder.h"
#include "tests/support/TempDir.h"

using namespace vordal::zygtest;

namespace {

// Both calls in this program build the same layout and differ only in the U32 of field 1, so the
// trees for 1 and 2 have the same size and can be told apart by that one number.
ZygVolume MeasurementTree(uint32_t value)
{
    ZygVolume shape = RootOf({Simple(1, 5, U32(value)), Simple(2, 260, F64(1) + F64(2) + F64(3) + F64(4))});
    return RootOf({Nested(2200, shape), Simple(2201, 13, Utf16(u"roi"))});
}

// Builds from the inside out: the frame goes into the stack under 2002, the stack under 2001, and
// that under 2000, so the frame's fields lie three volumes below the root. The cut and word
// corruption seeds are taken from this tree, so a field added here also moves the places they hit.
ZygVolume RichTree()
{
    ZygVolume frame = RootOf({WithSecondTag(Extended(2016, 10), 0), Simple(2018, 8192, Utf16(u"frame_t.kuv")),
                              Simple(2024, 0, BlobValue(6, 1, "macro"))});
    ZygVolume stack = RootOf({Nested(2002, frame), Simple(2005, 7, U64(1234567890123)), Inline(2006, 269, "\x0a\x14\x1e"),
                              Simple(2007, 263, F64(0) + F64(0) + F64(10) + F64(20))});
    const Bytes payload = MeasurementPayload({MeasurementObject(MeasurementTree(1)), MeasurementObject(MeasurementTree(2))});
    // The ID 2024 stands here twice, with 0 and with 13 as second argument, and once more in the
    // frame; 2016 also comes back, with 11 here and 10 in the frame. A lookup has to keep such
    // repeats apart.
    return RootOf({
        Nested(2000, RootOf({WithSecondTag(Nested(2001, stack), 7)})),
        Inline(2010, 4, "\xfe\xff\x12\x34"),
        Simple(2011, 10, F64(2.5)),
        Simple(2012, 8193, "ansi!"),
        Simple(2013, 12, "\x01"),
        Simple(2014, 268, F64(1) + F64(2) + F64(3)),
        Simple(2015, 5, U32(1) + U32(2)),
        Extended(2016, 11),
        Extended(2017, 7),
        Simple(2024, 0, BlobValue(3, 3, payload)),
        Simple(2024, 13, BlobValue(4, 4, "<xml/>")),
    });
}

}  // namespace

int main(int argc, char** argv)
{
    // The exit status is 2 for wrong usage, 1 when a picture container can't be completed and 0
    // when all seeds are written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // The key is the file name, so a second seed under the same name would silently replace the
    // first. Nothing reaches the disk until the map is complete.
    std::map<std::string, Bytes> seeds;

    const Bytes rich = ContainerBytes(RichTree());
    seeds["rich"] = rich;
    seeds["empty-root"] = ContainerBytes(ZygVolume{});
    // The length 2 is needed because the text starts with a zero byte; taken as a plain C string
    // it would be empty and the header would lose its version number 42.
    seeds["big-endian"] = "MM" + Bytes("\x00\x2a", 2) + U32(0) + VolumeBytes(ZygVolume{});
    seeds["bigtiff"] = ContainerBytes(ZygVolume{}, ContainerHeader{"II", 43, 0});
    // Eight bytes are just a classic TIFF header: byte order, version and the offset of a first
    // directory that is no longer there.
    seeds["header-only"] = rich.substr(0, 8);

    ZygVolume loop = RootOf({Simple(1, 5, U32(1)), Simple(2, 5, U32(2))});
    // The count claims 5 fields where 2 exist, and the second field's link leads back to the
    // first. Following the links for the whole count visits fields 0, 1, 0, 1, 0.
    loop.count = 5;
    loop.nextToChild[1] = 0;
    seeds["two-field-loop"] = ContainerBytes(loop);
    ZygVolume self = RootOf({Simple(1, 5, U32(1))});
    self.count = 3;
    self.nextToChild[0] = 0;
    seeds["self-loop"] = ContainerBytes(self);
    seeds["deep-nest"] = DeeplyNestedContainer(100);
    ZygVolume wrap = RootOf({Simple(1, 5, U32(1))});
    // This is 2^64 - 8, so adding 8 or more to it wraps round to a small offset that a plain
    // comparison with the file size would accept.
    wrap.firstChild = ~uint64_t{0} - 7;
    seeds["wrapping-first-child"] = ContainerBytes(wrap);

    ZygField pastEnd = Simple(2024, 0, BlobValue(3, 3, MeasurementPayload({MeasurementObject(MeasurementTree(1))})));
    // The field claims 1,048,576 bytes, far more than the blob written for it, while the blob's
    // own contents stay intact.
    pastEnd.dataSize = 1u << 20;
    seeds["blob-past-end"] = ContainerBytes(RootOf({pastEnd}));
    seeds["xml-size-1"] = ContainerBytes(
        RootOf({Simple(2024, 0, BlobValue(5, 3, MeasurementPayload({MeasurementObject(MeasurementTree(1), "", 1)})))}));
    seeds["schema"] = SchemaContainer();
    const ZygVolume shapeTree = RootOf({Nested(0x40000001, SchemaVolume("CZygMetaDataForShapeVolume"))});
    seeds["schema-measurement-shapes"] = ContainerBytes(RootOf({Simple(
        2024, 0, BlobValue(4, 3, MeasurementPayload({MeasurementObject(shapeTree), MeasurementObject(shapeTree)})))}));
    seeds["objects-beyond-payload"] = ContainerBytes(RootOf(
        {Simple(2024, 0, BlobValue(3, 3, MeasurementPayload({MeasurementObject(MeasurementTree(1))}, 3, 0, 1000)))}));

    // Cut short, and each header word in turn all ones.
    for (const size_t length : {size_t{12}, size_t{31}, size_t{50}, rich.size() / 2, rich.size() - 1}) {
        // The first three lengths end within the opening bytes, the half cuts the tree in the
        // middle, and the last loses a single byte.
        seeds["rich-cut-" + std::to_string(length)] = rich.substr(0, length);
    }
    constexpr size_t kWordsCorrupted = 48;
    // Words 0 and 1 are the 8-byte header and stay intact, so the damage falls in what follows it.
    // Words 2 to 47 give 46 seeds over bytes 8 to 191. The replace throws if its start lies past
    // the end, so the rich container must keep at least 188 bytes.
    for (size_t word = 2; word < kWordsCorrupted; ++word) {
        Bytes corrupt = rich;
        corrupt.replace(word * 4, 4, U32(0xFFFFFFFF));
        seeds["rich-word-" + std::to_string(word)] = corrupt;
    }

    // Stacks A (TIFF, ID 0), B (tile file, ID 5), C (vector graphics, ID 2)
    // shown by layers 0, 1, 2 as C, A, B, with a display plane, and variants.
    const auto abc = [](std::vector<ZygField> aFields, std::vector<ZygField> bFields) {
        // The two arguments are extra fields for the layers that show A and B, so the variants
        // differ from each other only there.
        const ZygField plane = DispChannel({Int32(10005, 2), Doubles(20006, {0.1, 2}), Int32s(20008, {0, 0, 1024, 768}),
                                            Text(2011, u"10^-6m^1")});
        return CollectionContainer({Stack(0, {Frame(FrameStore::TiffDirectory)}), Stack(5, {Frame(FrameStore::TileFile)}),
                                    Stack(2, {VectorFrame()}), Uint32s(2035, {2, 18}),
                                    Flow({DispLayer(0, {plane}), ShowLayer(1, 0, std::move(aFields)),
                                          ShowLayer(2, 5, std::move(bFields))})});
    };
    seeds["display-abc"] = abc({}, {Int32(10001, 3), Double(10009, 0.25)});
    // With display-abc, which has no field 10056, the variants cover the flag as absent, false and
    // true.
    seeds["display-a-hidden-false"] = abc({Bool(10056, false)}, {});
    seeds["display-a-hidden-true"] = abc({Bool(10056, true)}, {});
    seeds["display-b-hidden-true"] = abc({}, {Bool(10056, true)});

    // Stored thumbnails, and the slide image of the first stack.
    seeds["thumbnail-old"] = DocumentContainer({}, {}, {OldDocProperties({ThumbnailOf(StoredBitmap(3126))})});
    seeds["thumbnail-new"] = DocumentContainer({}, {DocPropSet({ThumbnailOf(StoredBitmap(1100, 40, 7))})});
    seeds["thumbnail-short"] = DocumentContainer({}, {}, {OldDocProperties({ThumbnailOf(StoredBitmap(30))})});
    seeds["slide-image"] = CollectionContainer(
        {Stack(3, {Frame(FrameStore::TiffDirectory, 0, {Simple(2024, 0, BlobValue(6, 1, "slide image"))})})});

    for (const auto& [name, bytes] : seeds) {
        vordal::test::WriteFile(folder / name, bytes);
    }

    // Thumbnails in TIFF directory 0, uncompressed, JPEG and old-style JPEG
    // (named only), beside a stack whose frame lies in directory 1.
    const Bytes beside = DocumentContainer({TiffStack(1, 1, 8, 8)}, {DocPropSet({})});
    const std::map<std::string, uint16_t> pictures = {{"directory0-none", 1}, {"directory0-jpeg", 7},
                                                      {"directory0-old-jpeg", 6}};
    for (const auto& [name, compression] : pictures) {
        const std::filesystem::path file = folder / name;
        vordal::test::WriteFile(file, beside);
        OmeTiffDirectory picture(13, 9, std::nullopt, 9);
        // The picture for 6 is first written as uncompressed, and only its compression tag, 259,
        // is changed to 6 afterwards. The order of the two directories matters: the picture
        // becomes directory 0 and the 8 by 8 one directory 1, where the stack looks for its frame.
        picture.compression = compression == 6 ? 1 : compression;
        picture.patterned = true;
        if (!AppendTiffDirectories(file, {picture, OmeTiffDirectory(8, 8, std::nullopt, 8)}) ||
            (compression == 6 && !PatchTiffLong(file, 0, 259, compression))) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    // The pictures are added because they were written directly and never entered the map.
    std::printf("%zu seeds written to %s\n", seeds.size() + pictures.size(), folder.c_str());
    return 0;
}
