#pragma once
// A new version of a file, written to a temporary file in the same folder
// and renamed over the file only when complete. Until then, and whenever the
// new version is abandoned, the file keeps its old content.
#include <string>

namespace vordal::archive {

class ReplacementFile {
public:
    // target: UTF-8 path of the file to replace or create; a link is
    // followed, so the file it leads to is replaced and the link stays.
    explicit ReplacementFile(const std::string& target);
    // Removes the temporary file unless committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file open for writing; -1 when it could not be made.
    int fd() const { return fd_; }
    // Flushes the new content to disk and moves it over the target.
    bool Commit();

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace vordal::archive
