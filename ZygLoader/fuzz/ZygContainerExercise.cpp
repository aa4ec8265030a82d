/*
 * Opens one input as a document twice, with strict mode on and then off, and puts a wide set of
 * questions to it. Each opened document has its schema walked, is asked for its images, properties
 * and data, and then has the measurement blobs of its tag tree read and their objects walked. Most
 * questions have their own guard, so a refusal is counted and the next question still follows.
 * Both passes add to one summary.
 */
#include "ZygLoader/fuzz/ZygContainerExercise.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/fuzz/TileReads.h"
#include "ZygLoader/ZygDataFieldForBlob.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/fuzz/ZygSchemaTable.h"

namespace vordal::zyg {
namespace {

// Walks depth first, so the blobs come out in tree order. A blob is not searched further, and a
// node that is neither blob nor volume is passed over. The recursion goes as deep as the volumes
// nest.
void CollectMeasurementBlobs(CZygDataField& node, std::vector<CZygDataFieldForBlobWithZygTags*>& found)
{
    if (auto* blob = dynamic_cast<CZygDataFieldForBlobWithZygTags*>(&node)) {
        found.push_back(blob);
    } else if (auto* volume = dynamic_cast<CZygDataFieldForVolume*>(&node)) {
        for (CZygDataField* child : volume->Children()) {
            CollectMeasurementBlobs(*child, found);
        }
    }
}

// Answers larger than this are asked for their size only.
constexpr uint32_t kLargestAnswerRead = 64u << 20;

// Asks read(buf) for its size, then into a buffer of that size.
template <typename Read>
void SizeThenRead(ZygContainerExerciseSummary& summary, Read&& read)
{
    Guarded(summary, [&] {
        CArrayStartAndSize<unsigned char> ask(nullptr, 0);
        // Checked before the allocation: a size of exactly 64 << 20 = 67108864 bytes is still
        // read, one byte more is not.
        if (!read(ask) || ask.Size > kLargestAnswerRead) {
            return;
        }
        std::vector<unsigned char> bytes(ask.Size);
        CArrayStartAndSize<unsigned char> buf(bytes.data(), ask.Size);
        // For a size of 0 the vector's pointer may be null, so this call can look like a second
        // size question; it counts as an answer if it returns true.
        summary.answers += read(buf) ? 1 : 0;
    });
}

// The thumbnail and both custom-data items, level 0 of group 0.
void AskForDocumentData(CZygImgDoc& doc, ZygContainerExerciseSummary& summary)
{
    SizeThenRead(summary, [&](CArrayStartAndSize<unsigned char>& buf) { return doc.Thumbnail(buf); });
    AC_PARAM_ELEMENT levelParams[2];
    // The field takes a non-const pointer, hence the cast; the literals behind it must not be
    // written to.
    levelParams[0].pszKey = L"groupId";
    levelParams[0].pValue = const_cast<wchar_t*>(L"0");
    levelParams[1].pszKey = L"levelId";
    levelParams[1].pValue = const_cast<wchar_t*>(L"0");
    SizeThenRead(summary, [&](CArrayStartAndSize<unsigned char>& buf) {
        // Built inside the lambda because that runs twice, so the size question and the read both
        // start with the same two parameters.
        CArrayStartAndSize<AC_PARAM_ELEMENT> params(levelParams, 2);
        return doc.VordaCustomProperty(L"CroppedLevelImageSize", params, buf);
    });
    SizeThenRead(summary, [&](CArrayStartAndSize<unsigned char>& buf) {
        CArrayStartAndSize<AC_PARAM_ELEMENT> none(nullptr, 0);
        return doc.VordaCustomProperty(L"SlideImage", none, buf);
    });
}

// The image map, the display questions of every stack ID and of the plane,
// and every document property.
void AskTheDocument(CZygImgDoc& doc, ZygContainerExerciseSummary& summary)
{
    static const wchar_t* const kDisplayKeys[] = {L"ZYG_GroupOrder", L"ZYG_GroupRenderOperation",
                                                  L"ZYG_GroupTransparency"};
    static const wchar_t* const kPlaneKeys[] = {L"ZYG_GroupPlaneUnit", L"ZYG_GroupPlaneYUnit",
                                                L"ZYG_GroupPlaneOrigin", L"ZYG_GroupPlaneScale",
                                                L"ZYG_GroupPlaneSize"};
    Guarded(summary, [&] { doc.MultiDimImages(); });
    Guarded(summary, [&] {
        CZygMetaDataForImgColl* coll = doc.MetaData().ImgColl();
        if (coll == nullptr) {
            // Leaves this step only; the plane and property questions below are still asked.
            return;
        }
        for (CZygMetaDataForMultiDimImg* stack : *coll->MultiDimImgs()) {
            for (const wchar_t* key : kDisplayKeys) {
                AC_VALUE value{};
                // The inner guard lets the next key and stack go on after a refusal; the outer one
                // covers fetching the collection and its list.
                Guarded(summary, [&] { doc.IterateDPFAndGetDisplayLayerAndChannel(stack->StackID(), key, value); });
            }
        }
    });
    for (const wchar_t* key : kPlaneKeys) {
        std::string text;
        Guarded(summary, [&] { doc.IteratePlaneProperty(key, text); });
    }
    Guarded(summary, [&] { doc.FileFormatVersion(); });
    // One guard for the whole group: the first property that throws skips those after it and
    // counts as one internal error.
    Guarded(summary, [&] {
        doc.DocPersistentID();
        doc.Description();
        doc.CreationTime();
        doc.Author();
        doc.CreatorSoftwareName();
        doc.CreatorSoftwareVersion();
        doc.CreatorSoftwareBuildNumber();
        doc.CreatorHardwareName();
        doc.CreatorHardwareVersion();
        doc.UpdateDateTime();
        doc.FamilyId();
    });
    AskForDocumentData(doc, summary);
}

void OpenAndReadBlobs(const std::filesystem::path& file, bool strictMode, ZygContainerExerciseSummary& summary)
{
    std::unique_ptr<CImgDoc> doc;
    // An open can fail in two ways: a throw, which is counted as an internal error, or a set
    // errno, which is not. Only an input that passes both counts as opened.
    try {
        doc.reset(NewImgDoc(file.wstring().c_str(), strictMode));
    } catch (const char*) {
        ++summary.internalErrors;
        return;
    }
    if (errno != 0) {
        return;
    }
    ++summary.opened;
    // The cast is not checked at run time, so it relies on NewImgDoc having made a CZygImgDoc.
    auto& zygDoc = static_cast<CZygImgDoc&>(*doc);
    summary.schemaCalls += WalkSchema(zygDoc.MetaData()).calls;
    AskTheDocument(zygDoc, summary);
    std::vector<CZygDataFieldForBlobWithZygTags*> blobs;
    CollectMeasurementBlobs(*zygDoc.MetaData().DbgNode(), blobs);
    summary.measurementBlobs += blobs.size();
    for (CZygDataFieldForBlobWithZygTags* blob : blobs) {
        // The second call meets a blob that has already been read or refused once. Each call has
        // its own handler, so a throw in the first does not prevent the second.
        for (int call = 0; call < 2; ++call) {
            try {
                zygDoc.ReadMeasureBlobWithZygTags(*blob);
            } catch (const char*) {
                ++summary.internalErrors;
            }
        }
        // Runs after refused reads too, over the objects the blob has by then.
        for (CZygImgDocMetaData* object : blob->MeasObjMetaDatas()) {
            summary.schemaCalls += WalkSchema(*object).calls;
        }
    }
}

}  // namespace

ZygContainerExerciseSummary ExerciseZygContainer(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    const std::filesystem::path file = folder / "input.zyg";
    {
        // The block closes the stream, so the bytes are on disk before the document is opened.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ZygContainerExerciseSummary summary;
    // The file is written once and opened twice, so an input accepted in both modes gives opened =
    // 2.
    OpenAndReadBlobs(file, true, summary);
    OpenAndReadBlobs(file, false, summary);
    return summary;
}

}  // namespace vordal::zyg
