// Two writers of one path, and a read-write save after the path was
// written anew: the second writer gets "in use" (26), the file the first
// one wrote stays whole, and readers are never kept out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

// A file opened through its own accessor, closed with its scope.
class OpenFile {
public:
    OpenFile(const fs::path& path, int mode)
        : m_path(path.wstring()), m_connection(m_path), m_accessor(m_connection.get())
    {
        if (!m_connection.failed()) {
            m_opened = Open(m_accessor, m_path.c_str(), mode, &m_file);
        }
    }
    ~OpenFile()
    {
        if (m_file != nullptr) {
            SetCloseMode(m_accessor, m_file, 0);
            Close(m_accessor, m_file);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int opened() const { return m_opened; }

    // Sets the user comment of the stored area and closes, keeping it.
    int EditAndClose(const std::wstring& comment)
    {
        AC_HGROUP group = nullptr;
        AC_HAREA area = nullptr;
        int result = GetGroup(m_accessor, m_file, 0, &group);
        if (result == VORDA_RESULT_SUCCESS) result = GetArea(m_accessor, group, 0, 0, &area);
        if (result == VORDA_RESULT_SUCCESS) result = saves::SetComment(m_accessor, area, comment);
        if (area != nullptr) ReleaseArea(m_accessor, area);
        if (group != nullptr) ReleaseGroup(m_accessor, group);
        if (result != VORDA_RESULT_SUCCESS) return result;
        SetCloseMode(m_accessor, m_file, 1);
        const int closed = Close(m_accessor, m_file);
        if (closed == VORDA_RESULT_SUCCESS) {
            m_file = nullptr;
        }
        return closed;
    }

private:
    std::wstring m_path;
    const saves::Accessor m_connection;
    const VORDA_HANDLE m_accessor;
    AC_HFILE m_file = nullptr;
    int m_opened = VORDA_RESULT_FAILURE;
};

// The save host's exit status for one step: the first public result.
int RunHost(const char* kind, const char* step, const fs::path& file)
{
    const std::string command = std::string(VORDAL_SAVE_HOST) + " " + kind + " " + step + " " + file.string() +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WriterExclusion : public Library {
protected:
    TempDir m_dir;
};

}  // namespace

TEST_F(WriterExclusion, ASessionSavesOnlyIntoTheFileItOpenedWhileNoOtherWriterHoldsIt)
{
    using Holder = std::unique_ptr<OpenFile>;
    struct Case {
        const char* name;
        const char* file;
        bool pyramid;
        // What happens while the session is open; what it returns is held
        // until the session has tried to save.
        std::function<Holder(const fs::path&)> meanwhile;
    };
    const Case cases[] = {
        {"plain file replaced under the session", "a.nox", false,
         [](const fs::path& p) {
             EXPECT_EQ(saves::WritePlain(p.wstring(), 2, L"intruder"), VORDA_RESULT_SUCCESS);
             return Holder();
         }},
        {"pyramid set replaced under the session", "b.nox", true,
         [](const fs::path& p) {
             EXPECT_EQ(saves::WritePyramid(p.wstring(), 2), VORDA_RESULT_SUCCESS);
             return Holder();
         }},
        {"edited in place by another session", "c.nox", false,
         [](const fs::path& p) {
             EXPECT_EQ(saves::EditComment(p.wstring(), L"other edit"), VORDA_RESULT_SUCCESS);
             return Holder();
         }},
        {"another writer holds the path", "d.nox", false,
         [](const fs::path& p) {
             Holder writer = std::make_unique<OpenFile>(p, AC_OM_WRITE);
             EXPECT_EQ(writer->opened(), VORDA_RESULT_SUCCESS);
             return writer;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_dir / c.file;
        ASSERT_EQ(c.pyramid ? saves::WritePyramid(path.wstring(), 1) : saves::WritePlain(path.wstring(), 1, L"first"),
                  VORDA_RESULT_SUCCESS);
        OpenFile session(path, AC_OM_READ_WRITE);
        ASSERT_EQ(session.opened(), VORDA_RESULT_SUCCESS);
        const Holder held = c.meanwhile(path);
        const std::string between = saves::Fingerprint(path.wstring());
        EXPECT_EQ(session.EditAndClose(L"session edit"), VORDA_RESULT_IN_USE);
        EXPECT_EQ(saves::Fingerprint(path.wstring()), between);
        EXPECT_EQ(between.find("session edit"), std::string::npos);
    }
}

TEST_F(WriterExclusion, OneWriterPerPathAcrossAccessorsAndProcesses)
{
    struct Case {
        const char* name;
        const char* kind;  // of the save host
        const char* file;
        int mode;
    };
    const Case cases[] = {
        {"nox", "plain-over-plain", "w.nox", AC_OM_WRITE},
        {"pyramid", "pyramid-over-pyramid", "p.nox", AC_OM_WRITE},
        {"packed", "pnox-over-pnox", "k.pnox", AC_OM_WRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_dir / c.file;
        ASSERT_EQ(RunHost(c.kind, "old", path), VORDA_RESULT_SUCCESS);
        const std::string before = saves::Fingerprint(path.wstring());
        {
            OpenFile first(path, c.mode);
            ASSERT_EQ(first.opened(), VORDA_RESULT_SUCCESS);
            // Another accessor of this process, and another process.
            OpenFile second(path, c.mode);
            EXPECT_EQ(second.opened(), VORDA_RESULT_IN_USE);
            EXPECT_EQ(RunHost(c.kind, "save", path), VORDA_RESULT_IN_USE);
            // Readers are not kept out.
            EXPECT_EQ(saves::Fingerprint(path.wstring()), before);
        }
        // The first writer wrote nothing: its close removes the old set, as
        // a write open announces; the path is free again.
        EXPECT_EQ(RunHost(c.kind, "save", path), VORDA_RESULT_SUCCESS);
        EXPECT_NE(saves::Fingerprint(path.wstring()), before);
    }
}
