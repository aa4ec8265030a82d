// The reference-image XML merge: the temporary documents and lists it
// makes, its output, its reuse, its clean-up and its refusal of damaged
// sections.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/ReferenceXml.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::nox::ReferenceGroup;
using vordal::nox::ReferenceItem;
using vordal::test::RegisteredArea;
using vordal::test::ScopedEnv;
using vordal::test::TempDir;

std::string Body(const std::string& device, size_t channels)
{
    ReferenceGroup group{device, {}};
    for (size_t c = 0; c < channels; ++c) {
        const std::string n = std::to_string(c);
        group.items.push_back({"<channel id=\"" + n + "\"/>", "<imageDefinition id=\"" + n + "\"/>"});
    }
    return vordal::nox::ReferenceListBody({group});
}

std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Temporary files go to a folder of the test's own.
class ReferenceMerge : public ::testing::Test {
protected:
    std::vector<fs::path> TempFiles() const
    {
        std::vector<fs::path> files;
        if (fs::exists(root_.path())) {
            for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        }
        return files;
    }
    // The merge of body for the area: result, output text and its framing.
    int Merge(const std::string& body, std::string& text, int& length)
    {
        char* output = nullptr;
        const int made = AC_GetRefrenceXML(reinterpret_cast<const unsigned char*>(body.data()),
                                           static_cast<int>(body.size()), &output, &length, area_.get());
        if (output != nullptr) {
            int32_t total = 0;
            std::memcpy(&total, output, sizeof total);
            EXPECT_EQ(total, length);
            EXPECT_EQ(output[length - 1], '\0');
            text = std::string(ReferenceXmlText(output, length));
            EXPECT_EQ(text.size() + 5, static_cast<size_t>(length));
        }
        delete[] output;
        return made;
    }
    std::vector<std::wstring> Registered()
    {
        return g_vIntermediateRefXmlFileMap.Search(area_.get()) ? g_vIntermediateRefXmlFileMap.GetAt(area_.get())
                                                                 : std::vector<std::wstring>();
    }
    void TearDown() override
    {
        CLock lock(g_RefXmlMutex);
        AC_DeleteIntermediateReferenceXmls(area_.get());
    }

    TempDir root_;
    ScopedEnv tmpdir_{"TMPDIR", root_.path().c_str()};
    RegisteredArea area_;
};

TEST_F(ReferenceMerge, TwoChannelsMakeSevenFilesOutermostListLast)
{
    std::string text;
    int length = 0;
    ASSERT_EQ(Merge(Body("LSM", 2), text, length), 1);
    const std::vector<std::wstring> files = Registered();
    ASSERT_EQ(files.size(), 7u);
    // Channel and image-definition documents channel by channel, each with
    // one closing zero byte.
    EXPECT_EQ(ReadFile(files[0]), std::string("<channel id=\"0\"/>") + '\0');
    EXPECT_EQ(ReadFile(files[1]), std::string("<imageDefinition id=\"0\"/>") + '\0');
    EXPECT_EQ(ReadFile(files[2]), std::string("<channel id=\"1\"/>") + '\0');
    EXPECT_EQ(ReadFile(files[3]), std::string("<imageDefinition id=\"1\"/>") + '\0');
    // Pair lists, then the outermost list, which is the text handed out.
    for (size_t pair = 0; pair < 2; ++pair) {
        const std::string list = ReadFile(files[4 + pair]);
        EXPECT_NE(list.find("<list>"), std::string::npos) << list;
        EXPECT_NE(list.find("<entry name=\"" + Utf16ToUtf8(files[2 * pair]) + "\"/>"), std::string::npos) << list;
        EXPECT_NE(list.find("<entry name=\"" + Utf16ToUtf8(files[2 * pair + 1]) + "\"/>"), std::string::npos);
        EXPECT_NE(text.find("<entry name=\"" + Utf16ToUtf8(files[4 + pair]) + "\"/>"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(files[6]), text);
    EXPECT_EQ(area_->nref_lsm_or_camera, 0);
    // Each document reserved its name with a ".tmp" file.
    EXPECT_EQ(TempFiles().size(), 14u);
}

// Every device's channels are in the one list, in section order; the last
// device names the device kind.
TEST_F(ReferenceMerge, TwoDevicesShareOneListOfAllTheirChannels)
{
    ReferenceGroup lsm{"LSM", {{"<channel id=\"L0\"/>", "<imageDefinition/>"},
                               {"<channel id=\"L1\"/>", "<imageDefinition/>"}}};
    ReferenceGroup camera{"CAMERA", {}};
    for (const char* id : {"C0", "C1", "C2"}) {
        camera.items.push_back({std::string("<channel id=\"") + id + "\"/>", "<imageDefinition/>"});
    }
    std::string text;
    int length = 0;
    ASSERT_EQ(Merge(vordal::nox::ReferenceListBody({lsm, camera}), text, length), 1);
    const std::vector<std::wstring> files = Registered();
    // Ten documents, five pair lists, the outermost list.
    ASSERT_EQ(files.size(), 16u);
    const char* const ids[] = {"L0", "L1", "C0", "C1", "C2"};
    size_t previous = 0;
    for (size_t channel = 0; channel < 5; ++channel) {
        EXPECT_EQ(ReadFile(files[2 * channel]), std::string("<channel id=\"") + ids[channel] + "\"/>" + '\0');
        const size_t at = text.find("<entry name=\"" + Utf16ToUtf8(files[10 + channel]) + "\"/>");
        ASSERT_NE(at, std::string::npos) << channel;
        EXPECT_GE(at, previous);
        previous = at;
    }
    EXPECT_EQ(ReadFile(files[15]), text);
    EXPECT_EQ(area_->nref_lsm_or_camera, 1);
    // A later call gives the same list.
    std::string again;
    ASSERT_EQ(Merge(vordal::nox::ReferenceListBody({lsm, camera}), again, length), 1);
    EXPECT_EQ(again, text);
    EXPECT_EQ(Registered().size(), 16u);
}

TEST_F(ReferenceMerge, LaterCallReturnsTheWholeRegisteredListWithoutNewFiles)
{
    for (const size_t channels : {size_t{2}, size_t{40}}) {
        std::string first;
        std::string second;
        int length = 0;
        ASSERT_EQ(Merge(Body("CAMERA", channels), first, length), 1);
        const size_t files = TempFiles().size();
        ASSERT_EQ(Merge(Body("CAMERA", channels), second, length), 1);
        EXPECT_EQ(second, first);
        EXPECT_EQ(TempFiles().size(), files);
        EXPECT_EQ(area_->nref_lsm_or_camera, 1);
        if (channels == 40) {
            EXPECT_GT(second.size(), 2000u);
        }
        CLock lock(g_RefXmlMutex);
        EXPECT_EQ(AC_DeleteIntermediateReferenceXmls(area_.get()), 1);
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_TRUE(Registered().empty());
    }
}

// The registry is keyed by the handle's address, which an area may be given
// after an earlier one, and a section may change under its area: another
// section for the same handle is merged anew from its own documents, and the
// files of the earlier one go.
TEST_F(ReferenceMerge, AnotherSectionForTheSameHandleIsMergedAnew)
{
    const auto group = [](std::vector<std::string> channelIds) {
        ReferenceGroup made{"LSM", {}};
        for (const std::string& id : channelIds) {
            made.items.push_back({"<channel id=\"" + id + "\"/>", "<imageDefinition id=\"" + id + "\"/>"});
        }
        return made;
    };
    const ReferenceGroup later[] = {group({"0", "renamed"}), group({"0", "1", "2"}), group({"1"})};
    for (const ReferenceGroup& section : later) {
        SCOPED_TRACE(section.items.back().channelXml);
        std::string text;
        int length = 0;
        ASSERT_EQ(Merge(Body("LSM", 2), text, length), 1);
        ASSERT_EQ(Merge(vordal::nox::ReferenceListBody({section}), text, length), 1);
        const std::vector<std::wstring> files = Registered();
        const size_t channels = section.items.size();
        ASSERT_EQ(files.size(), 3 * channels + 1);
        for (size_t c = 0; c < channels; ++c) {
            EXPECT_EQ(ReadFile(files[2 * c]), section.items[c].channelXml + '\0');
            EXPECT_EQ(ReadFile(files[2 * c + 1]), section.items[c].imageDefinitionXml + '\0');
        }
        EXPECT_EQ(ReadFile(files.back()), text);
        EXPECT_EQ(TempFiles().size(), 2 * files.size());
        CLock lock(g_RefXmlMutex);
        AC_DeleteIntermediateReferenceXmls(area_.get());
    }
}

TEST_F(ReferenceMerge, DeletionWithNothingRegisteredGivesZero)
{
    CLock lock(g_RefXmlMutex);
    EXPECT_EQ(AC_DeleteIntermediateReferenceXmls(area_.get()), 0);
}

TEST_F(ReferenceMerge, UnknownDeviceNameIsAnInternalError)
{
    std::string text;
    int length = 0;
    EXPECT_ANY_THROW(Merge(Body("SCANNER", 1), text, length));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ReferenceMerge, DamagedSectionGivesZeroAndLeavesNoFile)
{
    const std::string whole = Body("LSM", 2);
    std::string negative = whole;
    const int32_t minusOne = -1;
    std::memcpy(negative.data() + 4 + 4 + 3, &minusOne, sizeof minusOne);  // channel count
    std::string hugeName = whole;
    const int32_t tooLong = 1 << 30;
    std::memcpy(hugeName.data() + 4, &tooLong, sizeof tooLong);
    for (const std::string& body : {whole.substr(0, whole.size() - 1), std::string(3, '\0'), negative, hugeName,
                                    std::string("\xff\xff\xff\x7f", 4)}) {
        std::string text;
        int length = 0;
        EXPECT_EQ(Merge(body, text, length), 0);
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_TRUE(Registered().empty());
    }
    // No device at all: nothing is merged.
    std::string text;
    int length = 0;
    EXPECT_EQ(Merge(std::string(4, '\0'), text, length), 0);
}

class ReferenceMergeOfAnArea : public vordal::test::Library {};

// The files made for an area's reference image go with the area.
TEST_F(ReferenceMergeOfAnArea, ReleasingTheAreaDeletesItsFiles)
{
    const TempDir root;
    const ScopedEnv tmpdir("TMPDIR", root.path().c_str());
    const auto files = [&root] {
        size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
            count += entry.path().filename().string().rfind("VORDA_", 0) == 0;
        }
        return count;
    };
    vordal::test::NoxImageSetSpec spec;
    spec.referenceChannels = {{"CH1"}, {"CH2"}};
    {
        const vordal::test::HostedArea host(spec);
        EXPECT_EQ(host.Reference(L"CH2_ref"), vordal::test::ImageSetFramePixels(spec, -1, "CH2"));
        // Two channels: seven documents and lists, each with its ".tmp" file.
        EXPECT_EQ(files(), 14u);
    }
    EXPECT_EQ(files(), 0u);
}

}  // namespace
