#pragma once
// Copies of the built core library and Zyg plug-in in a folder of their
// own: lib/ holds the core and its AccessorManager.ini listing "zyg", the
// plug-in lies in lib/plugins/.
#include <filesystem>

#include "tests/support/IniFile.h"
#include "tests/support/TempDir.h"

namespace ciatest {

struct Installation {
    Installation()
    {
        std::filesystem::create_directories(lib / "plugins");
        std::filesystem::copy_file(VORDAL_CORE_LIBRARY_FILE, lib / "libVordaldll.so");
        std::filesystem::copy_file(VORDAL_PLUGIN_LIBRARY_FILE, lib / "plugins" / "libZygPluginForVordal.so");
        vordal::test::WriteIniFile(lib / "AccessorManager.ini",
                                   L"[Accessors]\nzyg=plugins/libZygPluginForVordal.so\n");
    }
    vordal::test::TempDir dir;
    const std::filesystem::path lib = dir / "lib";
};

}  // namespace ciatest
