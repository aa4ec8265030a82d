// Read-write sessions of a file with two channels and Z 3 x T 2 frames:
// each edit is saved, the file opened again and every frame compared with
// the file as it was. Frames a session did not write stay; a channel's
// compression or depth changes only with all its frames; an update of a
// region that is not there changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

// Builds a small file through the accessor functions, edits it in a second session and compares
// what a third one reads with the expected frames. Session holds the accessor, file, group and
// area handles, and an edit is kept only through Save; leaving the scope without it closes with
// mode 0. Bytes supplies frame contents that can be computed again at any time, so a test needs no
// stored data. Expected frames are those read before the edit, with the case's own changes laid
// over them. Sessions on the file must follow one another, which is why the test puts them in
// separate scopes.
constexpr int kWidth = 12;
constexpr int kHeight = 6;
constexpr int kPlanes = 3;
constexpr int kTimes = 2;
// Depth is in bytes per pixel: it scales the frame size, and the bit count is set to eight times
// its value. Write looks only at the id and Bytes only at the depth; the codec is used when the
// file is first written.
struct ChannelSpec {
    const wchar_t* id;
    int depth;
    const wchar_t* codec;
};
// The two differ in both depth and codec, so a mix-up between channels shows. The test refers to
// them by index, so their order matters.
constexpr ChannelSpec kChannels[] = {{L"CH1", 1, L"NONE"}, {L"CH2", 2, L"LZ4"}};

using FrameId = std::tuple<std::wstring, int, int>;  // channel, z, t
using Frames = std::map<FrameId, std::string>;       // the plain bytes, or "read N"

// Makes a frame from its position, depth and seed. A CH1 frame has 12 * 6 * 1 = 72 bytes, a CH2
// frame 144. For one seed the twelve frames all start with different bytes, so a swapped frame is
// noticed.
std::string Bytes(const ChannelSpec& channel, int z, int t, int seed)
{
    std::string bytes(static_cast<size_t>(kWidth * kHeight * channel.depth), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps the low eight bits, so the values wrap along the frame. For CH2 at z 1, t
        // 1 the first byte is 17 + 29 + 6 + 71 = 123 with seed 1 and 194 with seed 2.
        bytes[i] = static_cast<char>(i * 5 + z * 17 + t * 29 + channel.depth * 3 + seed * 71);
    }
    return bytes;
}

// A file's accessor, file, group and area, released with the scope.
class Session {
public:
    // Opens step by step and stops at the first failure, whose code stays in m_result; callers
    // check result() before anything else. Write mode adds a new group and area, the other modes
    // take the first ones in the file.
    Session(const fs::path& path, int mode)
        : m_path(path.wstring()), m_connection(m_path), m_accessor(m_connection.get())
    {
        // With a failed connection m_result keeps its initial failure value, so neither branch
        // below runs.
        if (!m_connection.failed()) m_result = Open(m_accessor, m_path.c_str(), mode, &m_file);
        if (m_result == 0 && mode == AC_OM_WRITE) {
            m_result = AddGroup(m_accessor, m_file, nullptr, &m_group);
            if (m_result == 0) m_result = AddArea(m_accessor, m_group, 0, nullptr, nullptr, &m_area);
        } else if (m_result == 0) {
            m_result = GetGroup(m_accessor, m_file, 0, &m_group);
            if (m_result == 0) m_result = GetArea(m_accessor, m_group, 0, 0, &m_area);
        }
    }
    // Cleans up whatever Save has not released. After a successful Save the three handles are null
    // and nothing happens here. The accessor is still usable in this body because members are
    // destroyed after it.
    ~Session()
    {
        if (m_file != nullptr) {
            // Resets the mode of 1 that a failed Save has already set, so the close below does not
            // go through with the edits kept.
            SetCloseMode(m_accessor, m_file, 0);
        }
        if (m_area != nullptr) ReleaseArea(m_accessor, m_area);
        if (m_group != nullptr) ReleaseGroup(m_accessor, m_group);
        if (m_file != nullptr) Close(m_accessor, m_file);
    }
    // A copy would hold the same handles, and both destructors would release them.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int result() const { return m_result; }

    // The request name and text choose the entry to change, such as channelId CH1, while name and
    // value give the property to set in it. Both request arguments are null for a key without such
    // a choice, like ImageSize.
    int Set(const wchar_t* key, const wchar_t* requestName, const wchar_t* requestText, const wchar_t* name,
            AC_VALUE value)
    {
        return saves::SetOnArea(m_accessor, m_area, key, requestName, requestText, name, value);
    }

    // Replaces the body of one frame, found by channel id and its T and Z position. The image
    // handle is released whether or not the body was accepted, and the result of SetImageBody is
    // what the caller gets.
    int Write(const ChannelSpec& channel, int z, int t, const std::string& bytes)
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        int result = GetImage(m_accessor, m_area, channel.id, axes, 2, &image);
        if (result == 0) {
            // SetImageBody takes a pointer to non-const bytes, while the parameter is const.
            std::string copy = bytes;
            result = SetImageBody(m_accessor, image, nullptr, reinterpret_cast<uint8_t*>(copy.data()), copy.size());
            ReleaseImage(m_accessor, image);
        }
        return result;
    }

    // Collects all twelve frames and never stops early. A frame that cannot be read is entered as
    // "read N" with its result code, so the comparison reports it like any other difference.
    Frames Read()
    {
        Frames frames;
        for (const ChannelSpec& channel : kChannels) {
            for (int t = 0; t < kTimes; ++t) {
                for (int z = 0; z < kPlanes; ++z) {
                    AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
                    AC_HIMAGE image = nullptr;
                    // Sized from kChannels and not from the file, so it fits as long as the saved
                    // file keeps its original depths.
                    std::string bytes(static_cast<size_t>(kWidth * kHeight * channel.depth), '\0');
                    CMN_RECT whole{0, 0, kWidth, kHeight};
                    uint64_t size = 0;
                    int result = GetImage(m_accessor, m_area, channel.id, axes, 2, &image);
                    if (result == 0) {
                        result = GetImageBody(m_accessor, image, &whole, reinterpret_cast<uint8_t*>(bytes.data()),
                                              bytes.size(), &size);
                        ReleaseImage(m_accessor, image);
                    }
                    frames[{channel.id, z, t}] = result == 0 ? bytes : "read " + std::to_string(result);
                }
            }
        }
        return frames;
    }

    // The release of the area (where rewritten frames are saved), then the
    // close with the edits kept.
    int Save()
    {
        SetCloseMode(m_accessor, m_file, 1);
        int result = ReleaseArea(m_accessor, m_area);
        // An early return leaves the remaining handles set, and the destructor then releases them
        // and closes with mode 0.
        if (result != 0) return result;
        // Each handle is cleared once its release has succeeded, so the destructor does not
        // release it a second time.
        m_area = nullptr;
        result = ReleaseGroup(m_accessor, m_group);
        if (result != 0) return result;
        m_group = nullptr;
        result = Close(m_accessor, m_file);
        if (result == 0) m_file = nullptr;
        return result;
    }

private:
    // Members are initialised in the order of declaration: the connection is made from the path
    // and the accessor handle comes from the connection, so these three must stay in this order.
    std::wstring m_path;
    const saves::Accessor m_connection;
    const VORDA_HANDLE m_accessor;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;
    int m_result = VORDA_RESULT_FAILURE;
};

// Creates the starting file with seed 1 in all frames. It returns void because the ASSERT macros
// need that; a failed one leaves only this function, not the test that called it.
void WriteRichFile(const fs::path& path)
{
    Session file(path, AC_OM_WRITE);
    ASSERT_EQ(file.result(), 0);
    ASSERT_EQ(file.Set(L"ImageSize", nullptr, nullptr, L"size", Point(kWidth, kHeight)), 0);
    for (const ChannelSpec& channel : kChannels) {
        ASSERT_EQ(file.Set(L"ChannelInfo", L"channelId", channel.id, L"depth", Integer(channel.depth)), 0);
        // Kept in step with the depth: 8 bits for CH1 and 16 for CH2.
        ASSERT_EQ(file.Set(L"ChannelInfo", L"channelId", channel.id, L"bitCount", Integer(8 * channel.depth)), 0);
        ASSERT_EQ(file.Set(L"ChannelInfo", L"channelId", channel.id, L"compression", Text(channel.codec)), 0);
    }
    ASSERT_EQ(file.Set(L"AxisInfo", L"axisName", L"ZSTACK", L"maxSize", Integer(kPlanes)), 0);
    ASSERT_EQ(file.Set(L"AxisInfo", L"axisName", L"TIMELAPSE", L"maxSize", Integer(kTimes)), 0);
    for (int t = 0; t < kTimes; ++t) {
        for (int z = 0; z < kPlanes; ++z) {
            for (const ChannelSpec& channel : kChannels) {
                ASSERT_EQ(file.Write(channel, z, t, Bytes(channel, z, t, 1)), 0);
            }
        }
    }
    // Needed explicitly, since the destructor alone would close the new file with mode 0.
    ASSERT_EQ(file.Save(), 0);
}

// Reads the raw file in binary mode, so no line-end translation alters the bytes. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The directory belongs to one test, so all cases in the loop share it and its file name.
class ReadWriteRoundTrip : public Library {
protected:
    TempDir m_dir;
};

}  // namespace

TEST_F(ReadWriteRoundTrip, SavedSessionsKeepEveryFrameTheyDidNotChange)
{
    const ChannelSpec& ch1 = kChannels[0];
    const ChannelSpec& ch2 = kChannels[1];
    // One row of the table: an edit, the result expected from it, the result expected from Save,
    // and the frames that should differ afterwards. An edit may succeed and still be refused at
    // the save.
    struct Case {
        const char* name;
        // The session's edits; their first failure is expected to be
        // editResult.
        std::function<int(Session&)> edit;
        int editResult;
        int saveResult;
        // The frames that change, with their new bytes.
        std::map<FrameId, std::string> changed;
    };
    // Same id and depth as CH1, so its frames have the same size; the new contents come from seed
    // 3.
    const ChannelSpec relabelled{L"CH1", 1, L"LZ4"};
    // With depth 1 a CH2 frame has 72 bytes instead of 144.
    const ChannelSpec narrowed{L"CH2", 1, L"LZ4"};
    std::map<FrameId, std::string> allOfCh1;
    for (int t = 0; t < kTimes; ++t) {
        for (int z = 0; z < kPlanes; ++z) {
            // All six frames of CH1 are listed, as the matching case rewrites every one of them.
            allOfCh1[{ch1.id, z, t}] = Bytes(relabelled, z, t, 3);
        }
    }
    const Case cases[] = {
        {"one frame of 12 written again",
         [&](Session& s) { return s.Write(ch2, 1, 1, Bytes(ch2, 1, 1, 2)); }, 0, 0,
         {{{ch2.id, 1, 1}, Bytes(ch2, 1, 1, 2)}}},
        {"compression changed and every frame of the channel written again",
         [&](Session& s) {
             int result = s.Set(L"ChannelInfo", L"channelId", ch1.id, L"compression", Text(L"LZ4"));
             // The result is part of both loop conditions, so the first failed write ends the edit
             // and its code is the one compared.
             for (int t = 0; result == 0 && t < kTimes; ++t) {
                 for (int z = 0; result == 0 && z < kPlanes; ++z) {
                     result = s.Write(relabelled, z, t, Bytes(relabelled, z, t, 3));
                 }
             }
             return result;
         },
         0, 0, allOfCh1},
        {"compression changed, frames kept",
         [&](Session& s) { return s.Set(L"ChannelInfo", L"channelId", ch1.id, L"compression", Text(L"LZ4")); }, 0,
         VORDA_RESULT_UNSUPPORTED_OPERATION, {}},
        {"depth changed, one frame of the channel written again",
         [&](Session& s) {
             int result = s.Set(L"ChannelInfo", L"channelId", ch2.id, L"depth", Integer(1));
             // Rewrites one of the channel's six frames at the new depth; the other five still
             // have the old one, so Save is expected to refuse.
             return result == 0 ? s.Write(narrowed, 0, 0, Bytes(narrowed, 0, 0, 4)) : result;
         },
         0, VORDA_RESULT_UNSUPPORTED_OPERATION, {}},
        {"update of a region that is not there",
         [&](Session& s) { return s.Set(L"ImagingROIInfo", L"roiId", L"9", L"name", Text(L"nine")); },
         VORDA_RESULT_PROPERTY_NOT_FOUND, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_dir / "rich.nox";
        // Removes the file of the case before, so each case starts from a newly written one.
        // Removing a file that does not exist is not an error.
        fs::remove(path);
        WriteRichFile(path);
        const std::string storedBytes = FileBytes(path);
        Frames expected;
        {
            // The inner scope closes this reading session before the file is opened for editing.
            Session before(path, AC_OM_READ);
            ASSERT_EQ(before.result(), 0);
            expected = before.Read();
        }
        {
            // This scope has to end before the file is looked at again: after a refused Save the
            // destructor is what finally closes it.
            Session session(path, AC_OM_READ_WRITE);
            ASSERT_EQ(session.result(), 0);
            EXPECT_EQ(c.edit(session), c.editResult);
            EXPECT_EQ(session.Save(), c.saveResult);
        }
        // Stricter than comparing frames, since the whole file must match byte for byte. It also
        // covers the missing region, where the edit fails but Save still returns 0.
        if (c.saveResult != 0 || c.editResult != 0) {
            EXPECT_EQ(FileBytes(path), storedBytes) << "a refused edit leaves the file as it was";
        }
        // Lays the case's new frames over those read before. Refused cases list none, so the
        // original frames stay expected.
        for (const auto& [frame, bytes] : c.changed) {
            expected[frame] = bytes;
        }
        Session after(path, AC_OM_READ);
        ASSERT_EQ(after.result(), 0);
        const Frames found = after.Read();
        for (const auto& [frame, bytes] : expected) {
            const auto& [channel, z, t] = frame;
            // Read enters every channel, Z and T combination, even failed ones, so at() finds each
            // expected frame. The channel name is narrowed character by character, which suits
            // plain ASCII ids like these.
            EXPECT_EQ(found.at(frame), bytes) << "channel " << std::string(channel.begin(), channel.end()) << " z " << z
                                              << " t " << t;
        }
    }
}
