// One process loads the built core library, then the built plug-in through
// the core library's own loader, and checks what the two share: the
// plug-in keeps its own copy of the platform layer and its state, takes
// only the listed symbols from the core library, and its assertions land in
// the core library's ErrMsg.
#include <cxxabi.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::IsSubsetOf;
using ::testing::StartsWith;

using LoadLibraryFn = void* (*)(const wchar_t*);

// Loaded once per process and never unloaded: the sanitizers report on
// libraries still mapped at exit.
void* Core()
{
    static void* const core = dlopen(VORDAL_CORE_LIBRARY_FILE, RTLD_NOW);
    return core;
}

// A plug-in loaded as the core library loads accessor plug-ins.
void* LoadThroughCore(const char* file)
{
    const auto load = reinterpret_cast<LoadLibraryFn>(dlsym(Core(), "PAL_LoadLibrary"));
    if (load == nullptr) return nullptr;
    const std::string narrow = file;
    return load(std::wstring(narrow.begin(), narrow.end()).c_str());
}

void* Plugin()
{
    static void* const plugin = LoadThroughCore(VORDAL_PLUGIN_LIBRARY_FILE);
    return plugin;
}

void* Probe()
{
    static void* const probe = LoadThroughCore(VORDAL_PLUGIN_PROBE_FILE);
    return probe;
}

template <typename T>
T ProbeCall(const char* name)
{
    void* const symbol = dlsym(Probe(), name);
    if (symbol == nullptr) throw std::runtime_error(std::string("probe lacks ") + name);
    return reinterpret_cast<T>(symbol);
}

// A library's dynamic symbol table split into the names it defines and the
// names it takes from elsewhere.
struct SymbolTable {
    std::set<std::string> defined;
    std::set<std::string> undefined;
};

// One nm run per library: an undefined symbol is listed without an address.
SymbolTable ReadSymbolTable(const std::string& file)
{
    const std::string command = "nm -D '" + file + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    SymbolTable table;
    char line[4096];
    while (fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const size_t space = text.rfind(' ');
        std::string name = space == std::string::npos ? text : text.substr(space + 1);
        name = name.substr(0, name.find('@'));
        if (name.empty()) continue;
        (text.front() == ' ' ? table.undefined : table.defined).insert(name);
    }
    return table;
}

// Names in a library's dynamic symbol table, defined or undefined; each
// library is read once per program.
const std::set<std::string>& DynamicSymbols(const std::string& file, bool defined)
{
    static std::map<std::string, SymbolTable> tables;
    auto found = tables.find(file);
    if (found == tables.end()) found = tables.emplace(file, ReadSymbolTable(file)).first;
    return defined ? found->second.defined : found->second.undefined;
}

// Parts of the C++ runtime (template instances of the standard library,
// its operators) that any two C++ libraries may both carry.
bool IsRuntimeSymbol(const std::string& mangled)
{
    static const std::regex runtime(
        "^(_ZN?K?(St|9__gnu_cxx)|_ZT[ISVT]N?K?(St|9__gnu_cxx)|_ZGVZN?K?St|_Z(nw|na|dl|da)|__(cxa|gxx|asan|ubsan|"
        "lsan|sanitizer)|_Unwind)");
    return std::regex_search(mangled, runtime);
}

// The name without its parameter list and ABI tag: "XmlDocument" for the
// function, "ErrMsg" for the string.
std::string BaseName(const std::string& mangled)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : mangled;
    return name.substr(0, name.find_first_of("(["));
}

// What the plug-in resolves against the core library.
std::set<std::string> TakenFromCore(const std::string& pluginFile)
{
    const std::set<std::string>& coreDefined = DynamicSymbols(VORDAL_CORE_LIBRARY_FILE, true);
    std::set<std::string> taken;
    for (const std::string& name : DynamicSymbols(pluginFile, false)) {
        if (coreDefined.count(name) != 0 && !IsRuntimeSymbol(name)) taken.insert(BaseName(name));
    }
    return taken;
}

const std::set<std::string> kSharedByCore = {
    "XmlDocument",       "ChildXmlTag",       "ChildXmlTags",        "Attribute",
    "AttributeIfExists", "LZ4_compressBound", "LZ4_compress_fast",   "LZ4_decompress_safe",
    "ErrMsg",            "g_ErrMsgMutex",     "g_xsltStartptrs",     "g_xsltEndptrs"};

// Entry points a plug-in may export; nothing else leaves it.
bool IsAccessorEntryPoint(const std::string& name) { return name.rfind("_AC_", 0) == 0; }

bool SameFile(const char* a, const char* b)
{
    std::error_code ignored;
    return a != nullptr && b != nullptr && fs::equivalent(a, b, ignored);
}

std::string FileHolding(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

TEST(PluginLibrary, LoadsThroughTheCoreLoaderBesideTheCore)
{
    ASSERT_NE(Core(), nullptr) << dlerror();
    EXPECT_NE(Plugin(), nullptr);
    EXPECT_NE(Probe(), nullptr);
}

TEST(PluginLibrary, SymbolTablesShareOnlyTheListedNames)
{
    for (const char* file : {VORDAL_PLUGIN_LIBRARY_FILE, VORDAL_PLUGIN_PROBE_FILE}) {
        SCOPED_TRACE(file);
        const std::set<std::string> taken = TakenFromCore(file);
        EXPECT_THAT(taken, IsSubsetOf(kSharedByCore));
        // Its assertions write the core library's string under its lock.
        EXPECT_EQ(taken.count("ErrMsg"), 1u);
        EXPECT_EQ(taken.count("g_ErrMsgMutex"), 1u);
    }

    // Besides the entry points, only the file identity's four helpers.
    std::set<std::string> exported;
    for (const std::string& name : DynamicSymbols(VORDAL_PLUGIN_LIBRARY_FILE, true)) {
        if (!IsAccessorEntryPoint(name)) exported.insert(name);
    }
    EXPECT_EQ(exported, (std::set<std::string>{"GetDateTimeString", "GetSampleImageBody", "GetValue", "ReleaseAndClose"}));

    const std::set<std::string>& pluginDefined = DynamicSymbols(VORDAL_PLUGIN_LIBRARY_FILE, true);
    std::set<std::string> coreTakes;
    for (const std::string& name : DynamicSymbols(VORDAL_CORE_LIBRARY_FILE, false)) {
        if (pluginDefined.count(name) != 0) coreTakes.insert(name);
    }
    EXPECT_THAT(coreTakes, IsEmpty());
}

TEST(PluginLibrary, PlatformCodeAndStateLieInThePluginsOwnFile)
{
    ASSERT_NE(Probe(), nullptr);
    const void* const code = ProbeCall<const void* (*)()>("VordalProbe_PlatformCode")();
    const void* const flag = ProbeCall<const void* (*)()>("VordalProbe_PrintFlagAddress")();
    EXPECT_TRUE(SameFile(FileHolding(code).c_str(), VORDAL_PLUGIN_PROBE_FILE)) << FileHolding(code);
    EXPECT_TRUE(SameFile(FileHolding(flag).c_str(), VORDAL_PLUGIN_PROBE_FILE)) << FileHolding(flag);
    EXPECT_NE(code, dlsym(Core(), "PAL_OpenFile"));
    EXPECT_NE(flag, dlsym(Core(), "EnablePrintfOntoScreen"));
}

TEST(PluginLibrary, AssertionLandsInTheCoresErrMsg)
{
    ASSERT_NE(Probe(), nullptr);
    // ErrMsg is a std::string, whose C++11 ABI tag is part of its name.
    auto* const errMsg = static_cast<std::string*>(dlsym(Core(), "_Z6ErrMsgB5cxx11"));
    auto* const lock = static_cast<std::mutex*>(dlsym(Core(), "g_ErrMsgMutex"));
    ASSERT_NE(errMsg, nullptr);
    ASSERT_NE(lock, nullptr);
    {
        std::lock_guard<std::mutex> hold(*lock);
        errMsg->clear();
    }
    char thrown[256] = {};
    ProbeCall<void (*)(char*, size_t)>("VordalProbe_Assert")(thrown, sizeof thrown);
    EXPECT_THAT(thrown, StartsWith("Assertion failed: file PluginProbe.cpp, line "));
    std::lock_guard<std::mutex> hold(*lock);
    EXPECT_EQ(*errMsg, thrown);
}

TEST(PluginLibrary, FlagSetInTheCoreLeavesThePluginsCopyAlone)
{
    ASSERT_NE(Probe(), nullptr);
    auto* const coreFlag = static_cast<bool*>(dlsym(Core(), "EnablePrintfOntoScreen"));
    ASSERT_NE(coreFlag, nullptr);
    const auto pluginFlag = ProbeCall<bool (*)()>("VordalProbe_PrintFlag");
    ASSERT_FALSE(pluginFlag());
    *coreFlag = true;
    const bool seen = pluginFlag();
    *coreFlag = false;
    EXPECT_FALSE(seen);
}

}  // namespace
