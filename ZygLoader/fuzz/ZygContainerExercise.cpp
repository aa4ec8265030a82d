#include "ZygLoader/fuzz/ZygContainerExercise.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <vector>

#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygDataFieldForBlob.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/fuzz/ZygSchemaTable.h"

namespace vordal::zyg {
namespace {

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

void OpenAndReadBlobs(const std::filesystem::path& file, bool strictMode, ZygContainerExerciseSummary& summary)
{
    std::unique_ptr<CImgDoc> doc;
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
    auto& zygDoc = static_cast<CZygImgDoc&>(*doc);
    summary.schemaCalls += WalkSchema(zygDoc.MetaData()).calls;
    std::vector<CZygDataFieldForBlobWithZygTags*> blobs;
    CollectMeasurementBlobs(*zygDoc.MetaData().DbgNode(), blobs);
    summary.measurementBlobs += blobs.size();
    for (CZygDataFieldForBlobWithZygTags* blob : blobs) {
        for (int call = 0; call < 2; ++call) {
            try {
                zygDoc.ReadMeasureBlobWithZygTags(*blob);
            } catch (const char*) {
                ++summary.internalErrors;
            }
        }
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
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ZygContainerExerciseSummary summary;
    OpenAndReadBlobs(file, true, summary);
    OpenAndReadBlobs(file, false, summary);
    return summary;
}

}  // namespace vordal::zyg
