#pragma once
// A rule folder named by NOXAccessor.ini beside the program, for rules the
// library does not embed yet; the INI is removed with the object.
#include <filesystem>
#include <string>

#include "DataConverter/ConverterConfiguration.h"
#include "NOXAccessor/Properties/Rules/RuleFolder.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/IniFile.h"
#include "tests/support/TempDir.h"

class BenchRuleFolder {
public:
    // Writes the rule as folder/fileName and names the folder in the INI.
    BenchRuleFolder(const std::filesystem::path& folder, const std::string& fileName, const std::string& rule)
        : m_ini(std::filesystem::path(Utf16ToUtf8(vordal::cvt::LibraryFolder().value_or(L"."))) /
                Utf16ToUtf8(vordal::nox::kRuleFolderIniName))
    {
        std::filesystem::create_directories(folder);
        vordal::test::WriteFile(folder / fileName, rule);
        vordal::test::WriteIniFile(m_ini, L"[Rules]\r\nfolder=" + Utf8ToUtf16(folder.string()) + L"\r\n");
    }
    ~BenchRuleFolder() { std::filesystem::remove(m_ini); }
    BenchRuleFolder(const BenchRuleFolder&) = delete;
    BenchRuleFolder& operator=(const BenchRuleFolder&) = delete;

private:
    std::filesystem::path m_ini;
};
