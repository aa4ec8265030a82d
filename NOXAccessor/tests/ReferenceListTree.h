#pragma once
// A reference list tree in a folder, written as the accessor writes it:
// documents end with a zero byte, lists name files by path.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace vordal::test {

class ListTree {
public:
    // A file holding text and a closing zero byte; its path.
    std::string Document(const std::string& text)
    {
        const std::string path = (dir_ / ("doc" + std::to_string(++count_) + ".xml")).string();
        WriteFile(path, text + std::string(1, '\0'));
        return path;
    }
    static std::string ListText(const std::vector<std::string>& paths)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
        for (const std::string& path : paths) text += "<entry name=\"" + path + "\"/>";
        return text + "</list>";
    }
    // A list file naming paths; its path.
    std::string List(const std::vector<std::string>& paths)
    {
        const std::string path = (dir_ / ("list" + std::to_string(++count_) + ".xml")).string();
        WriteFile(path, ListText(paths));
        return path;
    }
    // The main list over one device document listing these documents.
    std::string OneDevice(const std::vector<std::string>& texts)
    {
        std::vector<std::string> paths;
        for (const std::string& text : texts) paths.push_back(Document(text));
        return ListText({List(paths)});
    }
    const std::filesystem::path& folder() const { return dir_.path(); }

private:
    TempDir dir_;
    int count_ = 0;
};

}  // namespace vordal::test
