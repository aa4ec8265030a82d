#pragma once
// The folder of rule files named by the first section of NOXAccessor.ini
// beside the core library, and the rule files in it.
#include <optional>
#include <string>

namespace vordal::nox {

inline constexpr wchar_t kRuleFolderIniName[] = L"NOXAccessor.ini";

// The configured folder, absolute; "" when the INI is missing or names
// none. The INI is read again only when its stamp (existence, size,
// modification time) changed since the last reading. Two distinct keys in
// its first section are an internal assertion.
std::wstring RuleFolder();

// The path of the first regular file of folder, in byte-wise order of the
// names, whose name starts with ruleName and ends in ".xsl"; none when the
// folder cannot be listed or holds no such file. The folder is listed, not
// matched as a pattern, so no character of either text is special.
std::optional<std::wstring> FindRuleFile(const std::wstring& folder, const std::wstring& ruleName);

}  // namespace vordal::nox
