// Loading the metainfo of a file opened read-write, saving it in place, and
// the close mode that decides whether edits are kept.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Files/MetaInfoLoad.h"
#include "NOXAccessor/Files/SaveInPlace.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "NOXWriter/BinaryWriter.h"
#include "NOXLoader/NoxFormat.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace nox = vordal::nox;
namespace saves = vordal::test::saves;
using vordal::test::LogCapture;
using vordal::test::ReadFile;
using vordal::test::RunInFork;
using vordal::test::TempDir;
using vordal::test::Wide;

// Sections are read through the converters, which run while connected.
class NoxEdits : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS); }
    void TearDown() override { EXPECT_EQ(_AC_Disconnect(), AC_RESULT_SUCCESS); }

    TempDir dir_;
};

// A file record over a reader of path with its metainfo loaded; the reader
// is closed with the record unless a save closed it.
struct LoadedFile {
    // ASSERT macros cannot be used in a constructor, so the outcome of the load is kept in result.
    // A test must check it before it uses the model, which Replace() and Body() dereference
    // without a null test.
    explicit LoadedFile(const fs::path& path)
    {
        tagNOX_FILE_INFO* reader = nullptr;
        EXPECT_EQ(NOXL_Open(Wide(path).c_str(), 0, nullptr, nullptr, 0, &reader), NOXL_RESULT_SUCCESS);
        file.pfile_info = reader;
        file.strfile_path = Wide(path);
        result = InitialzeImageSetMetaInfoInstance(&file);
    }
    ~LoadedFile()
    {
        // After a save the reader pointer is null and must not be closed again. The model belongs
        // to this struct in either case and is deleted after the reader is closed.
        if (file.pfile_info != nullptr) NOXL_Close(file.Reader());
        delete file.pimage_set_meta_info;
    }
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;

    AC_Result Save()
    {
        // The save takes the reader pointer by reference and clears it once the reader is closed.
        // The local copy is therefore written back to the record afterwards; without that the
        // destructor would close the same reader a second time.
        tagNOX_FILE_INFO* reader = file.Reader();
        const AC_Result saved = AC_SaveModifiedData(reader, file.pmeta_info_block, file.strfile_path,
                                                    file.pimage_set_meta_info);
        file.pfile_info = reader;
        return saved;
    }
    // Replaces a section body by an XML body of the given text.
    void Replace(int type, const std::string& xml)
    {
        // The text gets the framing of a stored XML section first, so that it can be compared with
        // StoredBody() later. The array is handed to the model and is not freed here.
        const std::string body = nox::XmlBody(xml);
        auto* bytes = new unsigned char[body.size()];
        std::memcpy(bytes, body.data(), body.size());
        file.pimage_set_meta_info->UpdateSectionData(type, bytes, static_cast<int>(body.size()));
    }
    // Call this for a section the model has: the size is negative for an absent one, and the cast
    // to size_t would turn that into a huge length.
    std::string Body(int type) const
    {
        const CImageSetMetaInfo& model = *file.pimage_set_meta_info;
        return std::string(reinterpret_cast<const char*>(model.GetSectionBody(type)),
                           static_cast<size_t>(model.GetSectionSize(type)));
    }

    tagFILE_HANDLE file;
    AC_Result result = AC_RESULT_FAILURE;
};

// The body of a section of the set at path, as a fresh reader delivers it.
std::string StoredBody(const fs::path& path, NOXL_SectionType type)
{
    vordal::test::OpenedReader reader(path);
    uint64_t size = 0;
    const std::unique_ptr<unsigned char[]> body(AC_GetSectionBody(reader.get(), type, &size));
    return body ? std::string(reinterpret_cast<const char*>(body.get()), size) : std::string("<none>");
}

// Decodes the header at the very start of the bytes, so a whole file can be passed as long as its
// unit begins at offset 0.
nox::UnitHeader HeaderOf(const std::string& unit)
{
    nox::UnitHeader header;
    EXPECT_TRUE(nox::DecodeUnitHeader(reinterpret_cast<const uint8_t*>(unit.data()), unit.size(), header));
    return header;
}

std::string HeaderBytes(const nox::UnitHeader& header)
{
    const nox::HeaderBytes bytes = nox::EncodeUnitHeader(header);
    return std::string(bytes.begin(), bytes.end());
}

// Builds the index as it is expected on disk: a 4-byte marker, then 8 bytes for each block offset,
// all little-endian. Three blocks give 4 + 3 × 8 = 28 bytes, and one more block makes it 36.
std::string IndexBytes(const std::vector<uint64_t>& offsets)
{
    std::string bytes;
    nox::AppendLE<int32_t>(bytes, nox::kIndexMarker);
    for (const uint64_t offset : offsets) nox::AppendLE<uint64_t>(bytes, offset);
    return bytes;
}

// A unit of the small image set; with a trailing commit line its valid
// metainfo block is not the last block.
vordal::test::NoxUnitLayout WriteSmallUnit(const fs::path& path, bool metainfoLast)
{
    vordal::test::NoxUnitSpec unit;
    unit.blocks = vordal::test::ImageSetBlocks(vordal::test::SmallImageSet(1));
    // The extra block stands between the metainfo and the index, so a metainfo block that grows
    // cannot simply push the index back.
    if (!metainfoLast) unit.blocks.push_back(vordal::test::CommitLineBlock());
    return vordal::test::WriteSet(path, {unit}).front();
}

TEST_F(NoxEdits, LoadedSectionsAreTheFilesSections)
{
    vordal::test::NoxImageSetSpec spec;
    vordal::test::WriteImageSet(dir_ / "a.nox", spec);
    LoadedFile loaded(dir_ / "a.nox");
    ASSERT_EQ(loaded.result, AC_RESULT_SUCCESS);
    ASSERT_NE(loaded.file.pmeta_info_block, nullptr);
    EXPECT_EQ(loaded.Body(NOXL_SECTION_IMAGE_PROPERTIES), nox::XmlBody(vordal::test::ImageSetXml(spec)));
    int sections = 0;
    // The loop relies on the section types being consecutive numbers between these two. A negative
    // size marks a type the file does not have, and such types are not counted.
    for (int type = NOXL_SECTION_FILE_INFORMATION; type <= NOXL_SECTION_EVENT_LIST; ++type) {
        if (loaded.file.pimage_set_meta_info->GetSectionSize(type) < 0) continue;
        ++sections;
        EXPECT_EQ(loaded.Body(type), StoredBody(dir_ / "a.nox", static_cast<NOXL_SectionType>(type))) << type;
    }
    EXPECT_EQ(sections, 7);  // three XML sections and the four key sections
    // Unchanged, the model assembles to the stored block.
    NOXL_BLOCK_INFO info{};
    ASSERT_EQ(NOXL_GetBlockInfo(loaded.file.pmeta_info_block, &info), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(loaded.file.pimage_set_meta_info->GetBlockSize(), info.bodySize);
}

TEST_F(NoxEdits, FailedLoadsClearBothPointers)
{
    EXPECT_EQ(InitialzeImageSetMetaInfoInstance(nullptr), AC_RESULT_INVALID_PARAM);
    // A default record has no reader, so the load gets past the null check on the record itself
    // and fails at its first question to the reader. The capture has to exist before that call to
    // see its message.
    tagFILE_HANDLE file;
    LogCapture log;
    EXPECT_EQ(InitialzeImageSetMetaInfoInstance(&file), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"FAILED TO GET NUMBER OF FILE UNITS"));
    EXPECT_EQ(file.pimage_set_meta_info, nullptr);
    EXPECT_EQ(file.pmeta_info_block, nullptr);
}

TEST_F(NoxEdits, SameSizeBodyIsWrittenOverTheOldBlock)
{
    const fs::path path = dir_ / "a.nox";
    const auto layout = WriteSmallUnit(path, true);
    const std::string before = ReadFile(path);
    LoadedFile loaded(path);
    ASSERT_EQ(loaded.result, AC_RESULT_SUCCESS);
    // A stored XML body is 4 bytes longer than its text, so this is the length the new text must
    // have for the block to keep its size.
    const size_t length = loaded.Body(NOXL_SECTION_FILE_INFORMATION).size() - 4;
    // The tags "<a>" and "</a>" take 3 + 4 = 7 characters and the filler takes the rest: a length
    // of 50 gives 43 letters. A length below 7 would wrap around in the unsigned subtraction.
    ASSERT_GT(length, 7u);
    const std::string xml = "<a>" + std::string(length - 7, 'z') + "</a>";  // same length, other text
    loaded.Replace(NOXL_SECTION_FILE_INFORMATION, xml);

    ASSERT_EQ(loaded.Save(), AC_RESULT_SUCCESS);
    // The save closes the reader and clears both the reader and the block pointer, so the record
    // cannot be used for reading after it.
    EXPECT_EQ(loaded.file.pfile_info, nullptr);
    EXPECT_EQ(loaded.file.pmeta_info_block, nullptr);
    const std::string after = ReadFile(path);
    ASSERT_EQ(after.size(), before.size());
    // With an unchanged block size no offset, count or unit size differs, so the header and
    // everything from the index on must be byte for byte the same.
    EXPECT_EQ(after.substr(0, nox::kHeaderSize), before.substr(0, nox::kHeaderSize));
    EXPECT_EQ(after.substr(layout.indexOffset), before.substr(layout.indexOffset));
    EXPECT_EQ(StoredBody(path, NOXL_SECTION_FILE_INFORMATION), nox::XmlBody(xml));
}

TEST_F(NoxEdits, SmallerLastBlockMovesTheIndexForward)
{
    const fs::path path = dir_ / "a.nox";
    const auto layout = WriteSmallUnit(path, true);
    const std::string before = ReadFile(path);
    const nox::UnitHeader old = HeaderOf(before);
    // The metainfo block was written last here, so back() is the block being edited and the index
    // follows it directly.
    const uint64_t blockOffset = layout.blockOffsets.back();
    const uint64_t oldBody = layout.blocks.back().body.size();

    LoadedFile loaded(path);
    ASSERT_EQ(loaded.result, AC_RESULT_SUCCESS);
    loaded.Replace(NOXL_SECTION_FILE_INFORMATION, "<a/>");
    const auto newBody = static_cast<uint64_t>(loaded.file.pimage_set_meta_info->GetBlockSize());
    // Guards the premise of the test: with an equal or larger body the save would take another
    // route and the expectations below would not apply.
    ASSERT_LT(newBody, oldBody);
    ASSERT_EQ(loaded.Save(), AC_RESULT_SUCCESS);

    const std::string after = ReadFile(path);
    nox::UnitHeader expected = old;
    // The index follows the shortened block at once, and the unit loses exactly the bytes the body
    // lost. If the body goes from 500 to 420 bytes, the index starts 80 bytes earlier and the unit
    // is 80 bytes shorter. The block count stays as it was.
    expected.indexOffset = blockOffset + nox::kBlockHeaderSize + newBody;
    expected.unitSize = old.unitSize - (oldBody - newBody);
    // The file itself has to be cut to the new size; otherwise the tail of the old index would
    // remain behind the new one.
    EXPECT_EQ(after.size(), expected.unitSize);
    EXPECT_EQ(after.substr(0, nox::kHeaderSize), HeaderBytes(expected));
    // The last block shrinks at its end and no block start moves, so the index lists the same
    // offsets as before, at its new place.
    EXPECT_EQ(after.substr(expected.indexOffset), IndexBytes(layout.blockOffsets));
    EXPECT_EQ(StoredBody(path, NOXL_SECTION_FILE_INFORMATION), nox::XmlBody("<a/>"));
}

TEST_F(NoxEdits, LargerInnerBlockIsAppendedWhereTheIndexWas)
{
    const fs::path path = dir_ / "a.nox";
    const auto layout = WriteSmallUnit(path, false);
    const std::string before = ReadFile(path);
    const nox::UnitHeader old = HeaderOf(before);

    LoadedFile loaded(path);
    ASSERT_EQ(loaded.result, AC_RESULT_SUCCESS);
    // The 300 letters make the section larger than the stored one, and the block after it rules
    // out growing in place.
    const std::string xml = "<fileInformation>" + std::string(300, 'w') + "</fileInformation>";
    loaded.Replace(NOXL_SECTION_FILE_INFORMATION, xml);
    const auto newBody = static_cast<uint64_t>(loaded.file.pimage_set_meta_info->GetBlockSize());
    ASSERT_EQ(loaded.Save(), AC_RESULT_SUCCESS);

    const std::string after = ReadFile(path);
    nox::UnitHeader expected = old;
    // The new block begins where the old index began, so the new index comes after that block's
    // header and body.
    expected.indexOffset = old.indexOffset + nox::kBlockHeaderSize + newBody;
    expected.indexCount = old.indexCount + 1;
    // The 16 bytes are the new block's header and the 8-byte offset it adds to the index. The
    // index marker was already counted in the old size.
    expected.unitSize = old.unitSize + newBody + 16;
    EXPECT_EQ(after.size(), expected.unitSize);
    EXPECT_EQ(after.substr(0, nox::kHeaderSize), HeaderBytes(expected));
    std::vector<uint64_t> index = layout.blockOffsets;
    // The entry of the replaced block is kept and the new one is put at the end, so the index
    // grows by one offset and the earlier entries keep their positions.
    index.push_back(old.indexOffset);
    EXPECT_EQ(after.substr(expected.indexOffset), IndexBytes(index));
    // The old block stays where it was; readers take the new one.
    EXPECT_EQ(after.substr(0, old.indexOffset).substr(nox::kHeaderSize), before.substr(nox::kHeaderSize, old.indexOffset - nox::kHeaderSize));
    EXPECT_EQ(StoredBody(path, NOXL_SECTION_FILE_INFORMATION), nox::XmlBody(xml));
}

// The file size limit makes the block write fail after the first header
// write, as a full disk would.
class FileSizeLimit {
public:
    // The default action of SIGXFSZ ends the process, so the signal is ignored before the limit is
    // set; a write past the limit then returns an error instead. Only the soft limit is lowered,
    // because an unprivileged process may raise it again up to the hard limit. The limit holds for
    // the whole process, so keep the object's scope as narrow as possible.
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the old handler returns. In the other order a late write
        // could still raise the signal with its default action.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(NoxEdits, FailedWriteLeavesTheUnitAsItWas)
{
    const fs::path path = dir_ / "a.nox";
    WriteSmallUnit(path, false);
    // The limit will be the file's present size: bytes inside the file can still be overwritten,
    // such as the header, while an append that runs beyond its end fails. The larger inner block
    // is such an append.
    const uint64_t size = fs::file_size(path);
    const std::string before = ReadFile(path);
    LoadedFile loaded(path);
    ASSERT_EQ(loaded.result, AC_RESULT_SUCCESS);
    loaded.Replace(NOXL_SECTION_FILE_INFORMATION, std::string(300, 'w'));
    // The result is declared outside the block so that the limit is gone before the file is read,
    // checked and opened again.
    AC_Result saved = AC_RESULT_SUCCESS;
    {
        const FileSizeLimit limit(size);
        saved = loaded.Save();
    }
    EXPECT_EQ(saved, AC_RESULT_WRITE_FAILED);
    // A failed save closes the reader too, just as a successful one does.
    EXPECT_EQ(loaded.file.pfile_info, nullptr);
    // The bytes the save had overwritten are put back.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(fs::exists(dir_ / "a.nox.rollback"));
    AC_HFILE file = nullptr;
    // Beyond the equal bytes, the restored unit must still open through the accessor.
    EXPECT_EQ(_AC_Open(Wide(path).c_str(), AC_OM_READ, &file), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

TEST_F(NoxEdits, SaveNeedsReaderBlockAndModel)
{
    // Named null pointers are needed because the save takes the reader and the block by reference;
    // a bare nullptr would not bind.
    tagNOX_FILE_INFO* reader = nullptr;
    tagNOXL_BLOCK* block = nullptr;
    EXPECT_EQ(AC_SaveModifiedData(reader, block, L"x.nox", nullptr), AC_RESULT_INVALID_PARAM);
}

TEST(NoxCloseMode, AnyModeIsStoredForRegisteredFiles)
{
    tagFILE_HANDLE file;
    // The registry holds the address of this stack object, so the record must be unregistered
    // before the test ends.
    RegisterFileHandle(&file);
    // The value 5 is accepted although only 1 leads to a save. After the unregistration the setter
    // refuses the record and leaves the 5 in place.
    EXPECT_EQ(_AC_SetCloseMode(&file, 5), AC_RESULT_SUCCESS);
    EXPECT_EQ(file.nclose_mode, 5);
    EXPECT_TRUE(UnregisterFileHandle(&file));
    LogCapture log;
    EXPECT_EQ(_AC_SetCloseMode(&file, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER"));
    EXPECT_EQ(file.nclose_mode, 5);
}

// Read-write through the exported interface: the edit reaches the file
// only with close mode 1 on a handle opened read-write.
class NoxReadWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The steps build on each other: the library is initialized, the file exists before its
        // path is given to GetAccessor, and the accessor is there before it is connected. TearDown
        // undoes them in reverse.
        ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS);
        // The default spec is used here, and the tests compare with ImageSetXml({}), so the two
        // have to stay the same.
        vordal::test::WriteImageSet(path_, {});
        ASSERT_EQ(GetAccessor(Wide(path_).c_str(), &accessor_), VORDA_RESULT_SUCCESS);
        ASSERT_EQ(Connect(accessor_), VORDA_RESULT_SUCCESS);
    }
    void TearDown() override
    {
        EXPECT_EQ(Disconnect(accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(ReleaseAccessor(&accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS);
    }
    // Opens, edits the file information through the handle's metainfo
    // (when it has one) and closes with the close mode.
    void EditAndClose(int mode, int closeMode)
    {
        // A failed ASSERT leaves this helper and not the calling test, which goes on with its own
        // checks.
        AC_HFILE file = nullptr;
        ASSERT_EQ(Open(accessor_, Wide(path_).c_str(), mode, &file), VORDA_RESULT_SUCCESS);
        tagFILE_HANDLE* record = NOX_AC_GetFileInfoFromHandle(file);
        ASSERT_NE(record, nullptr);
        // A handle opened for reading may have no model. The edit is then skipped, but the close
        // mode is still set and the close still runs.
        if (record->pimage_set_meta_info != nullptr) {
            const std::string body = nox::XmlBody(kEdited);
            auto* bytes = new unsigned char[body.size()];
            std::memcpy(bytes, body.data(), body.size());
            record->pimage_set_meta_info->UpdateSectionData(NOXL_SECTION_FILE_INFORMATION, bytes,
                                                            static_cast<int>(body.size()));
        }
        EXPECT_EQ(SetCloseMode(accessor_, file, closeMode), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Close(accessor_, file), VORDA_RESULT_SUCCESS);
        // A close that succeeds also unregisters the handle, so looking it up gives null.
        EXPECT_EQ(NOX_AC_GetFileInfoFromHandle(file), nullptr);
    }

    static constexpr char kEdited[] = "<fileInformation>edited</fileInformation>";
    TempDir dir_;
    // This initializer uses dir_, so dir_ has to be declared first: members are initialized in the
    // order of their declaration.
    fs::path path_ = dir_ / "a.nox";
    VORDA_HANDLE accessor_ = nullptr;
};

TEST_F(NoxReadWrite, CloseModeOneSavesTheEdit)
{
    AC_HFILE file = nullptr;
    // The first round makes no edit. It checks that a read-write handle is marked as such and
    // delivers the properties text without section framing.
    ASSERT_EQ(Open(accessor_, Wide(path_).c_str(), AC_OM_READ_WRITE, &file), VORDA_RESULT_SUCCESS);
    const tagFILE_HANDLE* record = NOX_AC_GetFileInfoFromHandle(file);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->bread_write);
    EXPECT_EQ(std::string(record->pimage_properties_xml), vordal::test::ImageSetXml({}));
    EXPECT_EQ(Close(accessor_, file), VORDA_RESULT_SUCCESS);

    EditAndClose(AC_OM_READ_WRITE, 1);
    EXPECT_EQ(StoredBody(path_, NOXL_SECTION_FILE_INFORMATION), nox::XmlBody(kEdited));
    // The saved file must still open as a normal Nox file, not merely hold the new section.
    EXPECT_EQ(Open(accessor_, Wide(path_).c_str(), AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Close(accessor_, file), VORDA_RESULT_SUCCESS);
}

TEST_F(NoxReadWrite, OtherCloseModesAndReadOnlyHandlesLeaveTheFile)
{
    // All three rounds compare with this one copy, so a change made by an earlier round would show
    // in the later ones as well. The last round pairs close mode 1 with a read handle, where the
    // mode alone must not cause a save.
    const std::string before = ReadFile(path_);
    EditAndClose(AC_OM_READ_WRITE, 0);
    EXPECT_EQ(ReadFile(path_), before);
    EditAndClose(AC_OM_READ_WRITE, 5);
    EXPECT_EQ(ReadFile(path_), before);
    EditAndClose(AC_OM_READ, 1);
    EXPECT_EQ(ReadFile(path_), before);
}

// A save that fails leaves the handle registered with its reader gone; the
// next close finishes.
TEST_F(NoxReadWrite, FailedSaveThenRetriedClose)
{
    AC_HFILE file = nullptr;
    ASSERT_EQ(Open(accessor_, Wide(path_).c_str(), AC_OM_READ_WRITE, &file), VORDA_RESULT_SUCCESS);
    tagFILE_HANDLE* record = NOX_AC_GetFileInfoFromHandle(file);
    ASSERT_NE(record, nullptr);
    // The 500 letters make the block larger than the stored one, so the save has to extend the
    // file, which the limit at its present size prevents.
    const std::string body = nox::XmlBody("<fileInformation>" + std::string(500, 'w') + "</fileInformation>");
    auto* bytes = new unsigned char[body.size()];
    std::memcpy(bytes, body.data(), body.size());
    record->pimage_set_meta_info->UpdateSectionData(NOXL_SECTION_FILE_INFORMATION, bytes,
                                                    static_cast<int>(body.size()));
    EXPECT_EQ(SetCloseMode(accessor_, file, 1), VORDA_RESULT_SUCCESS);
    int closed = VORDA_RESULT_SUCCESS;
    {
        const FileSizeLimit limit(fs::file_size(path_));
        // Only this close runs under the limit; the checks and the second close come after it is
        // lifted.
        closed = Close(accessor_, file);
    }
    EXPECT_EQ(closed, VORDA_RESULT_WRITE_FAILED);
    EXPECT_EQ(NOX_AC_GetFileInfoFromHandle(file), record);
    EXPECT_EQ(record->pfile_info, nullptr);
    EXPECT_EQ(record->pmeta_info_block, nullptr);
    // The close mode is still 1 here. The second close succeeds nevertheless, since the first one
    // has already cleared the reader and the block.
    EXPECT_EQ(Close(accessor_, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(NOX_AC_GetFileInfoFromHandle(file), nullptr);
}

// A write handle whose close failed; closed once the test has looked.
AC_HFILE g_unclosed = nullptr;

// A multi-area document with groups, written through a write handle and
// closed under the file-size limit; the result of that close.
AC_Result WriteDocument(const fs::path& path, int groups, rlim_t limit)
{
    AC_HFILE file = nullptr;
    const AC_Result opened = _AC_Open(Wide(path).c_str(), AC_OM_WRITE, &file);
    if (opened != AC_RESULT_SUCCESS) return opened;
    for (int i = 0; i < groups; ++i) {
        AC_HGROUP group = nullptr;
        // Releasing gives back the handle; the group stays in the document, so more groups make a
        // longer file.
        if (_AC_AddGroup(file, nullptr, &group) == AC_RESULT_SUCCESS) _AC_ReleaseGroup(group);
    }
    AC_Result closed = AC_RESULT_FAILURE;
    {
        // The limit covers just the close, where the document is written. It is gone again when
        // the caller retries the handle.
        const FileSizeLimit limited(limit);
        closed = _AC_Close(file);
    }
    if (closed != AC_RESULT_SUCCESS) {
        // The return value has room for the result alone, so the open handle reaches the caller
        // through this global, and the caller has to close it.
        g_unclosed = file;
    }
    return closed;
}

// Every close of a written stream reports failure (after closing it), as
// on a full quota or a network file system.
class FailingCloses {
public:
    // Setting the hook returns the one it replaces, which the destructor puts back, so nested
    // objects unwind correctly.
    FailingCloses() : previous_(SetStreamClose(&CloseAndFail)) {}
    ~FailingCloses() { SetStreamClose(previous_); }
    FailingCloses(const FailingCloses&) = delete;
    FailingCloses& operator=(const FailingCloses&) = delete;

private:
    static PAL_Result CloseAndFail(FILE* stream)
    {
        // The stream is really closed first, so its buffer is flushed and no handle leaks. The new
        // bytes are thus complete on disk, and only the reported result tells the save that it has
        // to restore the old file.
        PAL_CloseFile(stream);
        return PAL_RESULT_FAIL;
    }
    StreamClose previous_;
};

// The user comment of a plain file set read-write and saved at close; the
// close's result. A failed close is followed by one that discards.
int EditCommentAndClose(const fs::path& path)
{
    const saves::Accessor accessor(path.wstring());
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    // Each step runs only if the ones before it succeeded, so result keeps the first failure.
    // Handles obtained up to that point are released below in any case, the area before its group
    // and both before the file is closed.
    int result = Open(accessor.get(), Wide(path).c_str(), AC_OM_READ_WRITE, &file);
    if (result == VORDA_RESULT_SUCCESS) result = GetGroup(accessor.get(), file, 0, &group);
    if (result == VORDA_RESULT_SUCCESS) result = GetArea(accessor.get(), group, 0, 0, &area);
    if (result == VORDA_RESULT_SUCCESS) result = saves::SetComment(accessor.get(), area, L"an edited comment");
    if (area != nullptr) ReleaseArea(accessor.get(), area);
    if (group != nullptr) ReleaseGroup(accessor.get(), group);
    if (file == nullptr) return result;
    SetCloseMode(accessor.get(), file, 1);
    int closed = VORDA_RESULT_FAILURE;
    {
        // The hook covers the first close alone, so the discarding close that follows can succeed.
        const FailingCloses failing;
        closed = Close(accessor.get(), file);
    }
    if (closed != VORDA_RESULT_SUCCESS) {
        // Mode 0 keeps the second close from saving the edit.
        SetCloseMode(accessor.get(), file, 0);
        EXPECT_EQ(Close(accessor.get(), file), VORDA_RESULT_SUCCESS);
    }
    // A failure before the close takes precedence. If setting the comment fails, its code is
    // returned, and the test cannot mistake it for the expected close failure.
    return result != VORDA_RESULT_SUCCESS ? result : closed;
}

class SaveFailures : public vordal::test::Library {
protected:
    TempDir dir_;
};

// A save whose write or close fails answers 23 and leaves the old file
// whole: the multi-area document written at close under a file-size limit,
// a Nox unit edited in place or written anew whose close fails.
TEST_F(SaveFailures, AFailedWriteOrCloseLeavesTheOldFile)
{
    // The first function writes the file that must survive, the second tries to replace or edit
    // it. Both answer with VORDA result codes, so the loop can treat documents and Nox files
    // alike.
    struct Case {
        const char* name;
        const char* file;
        std::function<int(const fs::path&)> old;
        std::function<int(const fs::path&)> save;
    };
    // Any result other than a failed write is mapped to success, which the loop rejects. A
    // document that fails for another reason therefore does not pass as the expected case.
    const auto document = [](int groups, rlim_t limit) {
        return [groups, limit](const fs::path& path) {
            return WriteDocument(path, groups, limit) == AC_RESULT_WRITE_FAILED ? VORDA_RESULT_WRITE_FAILED
                                                                         : VORDA_RESULT_SUCCESS;
        };
    };
    // The old document has one group and no limit, while the new ones have 4 or 40 groups, so old
    // and new contents differ.
    const auto oldDocument = [](const fs::path& p) {
        return WriteDocument(p, 1, RLIM_INFINITY) == AC_RESULT_SUCCESS ? VORDA_RESULT_SUCCESS : VORDA_RESULT_FAILURE;
    };
    // The limit of 0 stops the very first byte. The limit of 512 lets a part of the 40 groups
    // through and stops the rest, so there is a partial output to clean up.
    const Case cases[] = {
        {"document of which no byte can be written", "none.tav2info", oldDocument, document(4, 0)},
        {"document cut by the size limit", "cut.tav2info", oldDocument, document(40, 512)},
        {"in-place save whose close fails", "edit.nox",
         [](const fs::path& p) { return saves::WritePlain(p.wstring(), 1, L"first"); }, &EditCommentAndClose},
        {"new unit whose close fails", "unit.nox",
         [](const fs::path& p) { return saves::WritePlain(p.wstring(), 1, L"first"); },
         [](const fs::path& p) {
             // The failed release keeps the area for a retry: the child's.
             return RunInFork([&p] {
                 // The hook is set in the child process and ends with it. The file is shared
                 // through the file system, so the parent can still check what the child left.
                 const FailingCloses failing;
                 return saves::WritePlain(p.wstring(), 2, L"second");
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / c.file;
        ASSERT_EQ(c.old(path), VORDA_RESULT_SUCCESS);
        // Taken after the old file is written and before the save is tried, this copy is the state
        // the failed save has to leave.
        const std::string before = ReadFile(path);
        EXPECT_EQ(c.save(path), VORDA_RESULT_WRITE_FAILED);
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_FALSE(fs::exists(dir_ / (std::string(c.file) + ".rollback")));
        // The document cases set this handle. It is exchanged for null as it is closed, so the
        // next case does not close it again.
        if (g_unclosed != nullptr) {
            // The handle stays open after a failed close; the retry writes.
            EXPECT_EQ(_AC_Close(std::exchange(g_unclosed, nullptr)), AC_RESULT_SUCCESS);
            EXPECT_NE(ReadFile(path), before);
        }
    }
}

// An area still open when the file is saved and closed keeps its texts and
// forgets the closed reader.
TEST_F(NoxReadWrite, AreaOutlivesTheSavedFile)
{
    AC_HFILE file = nullptr;
    ASSERT_EQ(Open(accessor_, Wide(path_).c_str(), AC_OM_READ_WRITE, &file), VORDA_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(GetGroup(accessor_, file, 0, &group), VORDA_RESULT_SUCCESS);
    AC_HAREA area = nullptr;
    ASSERT_EQ(GetArea(accessor_, group, 0, 0, &area), VORDA_RESULT_SUCCESS);
    // Mode 1 makes this close save as well, although the area and the group are still held.
    EXPECT_EQ(SetCloseMode(accessor_, file, 1), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Close(accessor_, file), VORDA_RESULT_SUCCESS);

    const tagAREA_HANDLE* record = NOX_AC_GetAreaInfoFromHandle(area);
    ASSERT_NE(record, nullptr);
    // The area must drop its pointer to the closed reader, while the properties text it holds
    // stays readable.
    EXPECT_EQ(record->pfile_info, nullptr);
    EXPECT_EQ(std::string(record->pimage_properties_xml), vordal::test::ImageSetXml({}));
    int entries = 0;
    // A lookup table would have to come from the reader. Without one the call reports a missing
    // section instead of following a stale pointer.
    EXPECT_EQ(_AC_GetLut(area, L"CH1", nullptr, nullptr, nullptr, 0, &entries), AC_RESULT_NO_SECTION);
    // The area and the group are released after their file here, the reverse of the usual order,
    // and both releases must still succeed.
    EXPECT_EQ(ReleaseArea(accessor_, area), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseGroup(accessor_, group), VORDA_RESULT_SUCCESS);
}

}  // namespace
