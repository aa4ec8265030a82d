// Read-write sessions of a stored pyramid set: what a session rewrites
// changes, and every other pixel of every plane, level and channel, and
// the macro image, stays as stored; readers of the set, in the same process
// or in another, and the session do not stand in each other's way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/tests/PyramidEditSupport.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
using namespace vordal::test::edits;
namespace fs = std::filesystem;

namespace {

// Each case writes a stored set into its own folder, rewrites part of it in a read-write session,
// and then compares all planes and the macro image with what they should hold. The first test runs
// the session alone, once per entry of kEdits. The second interleaves it with a reader that opened
// the set earlier, either by nested calls in one process or by messages over pipes between two.
// There both sides record result codes in log strings, which the parent process compares, because
// a failed assertion in a child would not reach the test's result.
struct EditCase {
    const char* label;
    std::vector<Rewrite> rewrites;
};

// Rectangles are x, y, width, height. The first replaces a complete plane; the others leave part
// of their plane untouched, and that part must survive. The last case writes twice to level 0, so
// its second write reuses the area the session already holds.
const EditCase kEdits[] = {
    {"one whole frame", {{0, L"CH1", 0, {0, 0, 1024, 1024}}}},
    {"one tile", {{0, L"CH2", 1, {256, 512, 256, 256}}}},
    {"a tile of the second level", {{1, L"CH2", 0, {256, 256, 256, 256}}}},
    {"tiles of two planes of one level", {{0, L"CH1", 1, {768, 0, 256, 256}}, {0, L"CH2", 0, {0, 768, 256, 256}}}},
};

// At 26 bytes it is much shorter than the stored macro image of 5018, so leftovers of the old one
// would show in the comparison.
const std::string kNewMacro = "macro image of the session";
const Rewrite kSessionTile{0, L"CH1", 0, {0, 0, 256, 256}};
// The same plane and rectangle as kSessionTile, so the reader looks at exactly the pixels being
// replaced.
const CMN_RECT kReadTile{0, 0, 256, 256};

// A reader of the set, reading a tile of a plane the session rewrites.
class Reader {
public:
    explicit Reader(const fs::path& path) : m_reader(path)
    {
        // The image is opened once and kept, so later reads go through a handle that is older than
        // the session. It stays null when the set did not open.
        if (m_reader.opened() == AC_RESULT_SUCCESS) m_image = m_reader.Image(m_reader.Level(0), L"CH1", 0, 0);
    }
    AC_Result opened() const { return m_reader.opened(); }
    // The tile's result, and whether it holds the stored pattern.
    std::string Read() const
    {
        CMN_RECT rect = kReadTile;
        // One byte per pixel, as CH1 has a single sample: 65,536 bytes.
        std::vector<uint8_t> bytes(rect.width * rect.height);
        uint64_t size = 0;
        const AC_Result result = _AC_GetImageBody(m_image, &rect, bytes.data(), bytes.size(), &size);
        // "0" means success with the old pixels, and "0(changed)" success with other ones.
        return std::to_string(result) + (bytes == PatternRect(0, 1, 0, 0, kReadTile, 1) ? "" : "(changed)");
    }

private:
    PyramidReader m_reader;
    AC_HIMAGE m_image = nullptr;
};

// The two sides' steps take turns: reader first, the session's open and
// writes, the reader during the session, the session's close, the reader
// after it. Between two processes the turns pass through pipes, and the
// child's log comes back through them at its end.
class Turns {
public:
    // Must be built before fork, so that both processes inherit both pipes.
    Turns()
    {
        if (pipe(m_toChild) != 0 || pipe(m_toParent) != 0) std::abort();
    }
    ~Turns()
    {
        for (const int fd : {m_toChild[0], m_toChild[1], m_toParent[0], m_toParent[1]}) close(fd);
    }
    // A copy would close the same descriptors a second time.
    Turns(const Turns&) = delete;
    Turns& operator=(const Turns&) = delete;

    // The flag tells which process is calling and so picks the pipe. A message is a four-byte
    // length followed by the text; the default turn is five bytes.
    void Pass(bool child, const std::string& text = "t") const
    {
        const uint32_t size = static_cast<uint32_t>(text.size());
        if (write(child ? m_toParent[1] : m_toChild[1], &size, sizeof size) != sizeof size ||
            write(child ? m_toParent[1] : m_toChild[1], text.data(), size) != static_cast<ssize_t>(size)) {
            std::abort();
        }
    }
    std::string Await(bool child) const
    {
        const int from = child ? m_toChild[0] : m_toParent[0];
        uint32_t size = 0;
        if (read(from, &size, sizeof size) != sizeof size) return "?";
        std::string text(size, '\0');
        // A pipe may deliver a long text in pieces, so reading goes on until the announced length
        // has arrived.
        for (size_t got = 0; got < size;) {
            const ssize_t n = read(from, text.data() + got, size - got);
            if (n <= 0) return "?";
            got += static_cast<size_t>(n);
        }
        return text;
    }

private:
    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
};

using Turn = std::function<void()>;

// The calls run pass, await, pass, await, and SessionSide mirrors them with await, pass, await,
// pass. Both must change together, or one side waits for a turn that never comes.
void ReaderSide(const fs::path& path, const Turn& pass, const Turn& await, std::string& log)
{
    const Reader reader(path);
    log = "open:" + std::to_string(reader.opened()) + " read:" + reader.Read();
    pass();
    await();
    log += " during:" + reader.Read();
    pass();
    await();
    log += " after:" + reader.Read();
}

void SessionSide(const fs::path& path, const Turn& pass, const Turn& await, std::string& log)
{
    await();
    // Created only after the first turn, when the reader has already opened the set and read from
    // it.
    EditSession session(path);
    log = "open:" + std::to_string(session.opened()) + " macro:" + std::to_string(SetMacro(session.file(), kNewMacro)) +
          " write:" + std::to_string(session.Write(kSessionTile));
    pass();
    await();
    // Closed explicitly to get the result into the log; the destructor's Close then finds null
    // handles and does nothing.
    log += " close:" + std::to_string(session.Close());
    pass();
}

class PyramidEdits : public testing::Test {
protected:
    TempDir m_dir;
};

}  // namespace

TEST_F(PyramidEdits, ARewriteKeepsEveryOtherPixelAndTheMacroImage)
{
    int index = 0;
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.label);
        // A folder per case, so the listing below shows only what this session left behind.
        const fs::path folder = m_dir / std::to_string(index++);
        fs::create_directories(folder);
        const fs::path path = folder / "s.nox";
        WriteStoredSet(path);
        {
            EditSession session(path);
            ASSERT_EQ(session.opened(), AC_RESULT_SUCCESS);
            for (const Rewrite& rewrite : c.rewrites) {
                ASSERT_EQ(session.Write(rewrite), AC_RESULT_SUCCESS);
            }
            ASSERT_EQ(session.Close(), AC_RESULT_SUCCESS);
        }
        EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"s.nox", "s.nox.hdf5"}));
        ExpectStoredSet(path, c.rewrites, kMacro);
    }
}

TEST_F(PyramidEdits, ReadersAndAReadWriteSessionOfOneSetBothGoOn)
{
    enum class Where { OneProcess, ReaderInChild, SessionInChild };
    const std::pair<const char*, Where> kCases[] = {{"one process", Where::OneProcess},
                                                    {"the reader in another process", Where::ReaderInChild},
                                                    {"the session in another process", Where::SessionInChild}};
    int index = 0;
    for (const auto& [label, where] : kCases) {
        SCOPED_TRACE(label);
        const fs::path folder = m_dir / ("shared-" + std::to_string(index++));
        fs::create_directories(folder);
        const fs::path path = folder / "s.nox";
        WriteStoredSet(path);
        std::string readerLog;
        std::string sessionLog;
        if (where == Where::OneProcess) {
            // Each of the reader's turns runs the session's next steps.
            std::unique_ptr<EditSession> session;
            // The first call opens the session and writes, the second closes it. ReaderSide gets
            // this as its pass and an empty await, because the session's steps are finished when
            // pass returns.
            const Turn sessionSteps = [&] {
                if (!session) {
                    session = std::make_unique<EditSession>(path);
                    sessionLog = "open:" + std::to_string(session->opened()) +
                                 " macro:" + std::to_string(SetMacro(session->file(), kNewMacro)) +
                                 " write:" + std::to_string(session->Write(kSessionTile));
                } else {
                    sessionLog += " close:" + std::to_string(session->Close());
                }
            };
            ReaderSide(path, sessionSteps, [] {}, readerLog);
        } else {
            const Turns turns;
            const bool readerInChild = where == Where::ReaderInChild;
            const auto side = readerInChild ? &ReaderSide : &SessionSide;
            // Output still buffered at the fork would be copied into the child and printed again
            // when it exits.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                std::string log;
                side(path, [&] { turns.Pass(true); }, [&] { turns.Await(true); }, log);
                // Sent after the side's own turns, so the parent's extra Await receives the log
                // and not a turn.
                turns.Pass(true, log);
                // Exits here so that the child does not go on to the parent's checks and the
                // remaining tests.
                std::exit(0);
            }
            const auto otherSide = readerInChild ? &SessionSide : &ReaderSide;
            otherSide(path, [&] { turns.Pass(false); }, [&] { turns.Await(false); },
                      readerInChild ? sessionLog : readerLog);
            (readerInChild ? readerLog : sessionLog) = turns.Await(false);
            int status = -1;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        // The reader's handle still yields the stored pixels after the session has closed, while
        // ExpectStoredSet opens the set anew and must find the rewritten tile and the new macro
        // image.
        EXPECT_EQ(readerLog, "open:0 read:0 during:0 after:0");
        EXPECT_EQ(sessionLog, "open:0 macro:0 write:0 close:0");
        ExpectStoredSet(path, {kSessionTile}, kNewMacro);
    }
}
