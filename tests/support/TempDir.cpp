/*
 * Makes a uniquely named folder under the system's temporary directory that lives as long as its
 * object, and moves whole files to and from byte strings in binary mode.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace vordal::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vordal-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real name only after this
    // call.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary test folder under " + pattern);
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // One bulk read: a character at a time costs about a quarter second per
    // megabyte in the sanitized builds.
    const std::streamoff size = in.seekg(0, std::ios::end).tellg();
    // tellg gives -1 on failure, which the cast below would turn into a huge size.
    if (size < 0) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.seekg(0).read(bytes.data(), size)) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

}  // namespace vordal::test
