// A host as a new user writes one: it loads the core library, writes a
// pyramid file with LZ4 chunks, ends the library, unloads it and returns
// from main. Exit status 0 when every call answered success and the process
// ended cleanly.
//
//   UnloadingHost <core library> <file to write>   (paths in ASCII)
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Vordaldll/Vordal.h"

namespace {

// Each stage that can fail has its own exit status, so a parent process can tell wrong arguments,
// a failed load and a failed call apart.
constexpr int kUsage = 2;
constexpr int kNotLoaded = 3;
constexpr int kCallFailed = 4;
constexpr int kSide = 256;
constexpr wchar_t kChannel[] = L"CH1";

// Set by main before the first FN call; every lookup goes through it, so no FN may run after
// dlclose.
void* g_core = nullptr;

template <typename Function>
Function Bound(const char* name)
{
    return reinterpret_cast<Function>(dlsym(g_core, name));
}

// decltype only reads the function's type from the header and does not refer to the symbol, so the
// host needs no link to the library. The address is looked up by name at each use.
#define FN(name) Bound<decltype(&::name)>(#name)

// The first call that does not answer success, by its line.
int g_failedLine = 0;

// Only the first failure is recorded and printed. Later calls still get their own true or false,
// so the clean-up can go on without hiding the original cause.
bool Ok(int result, int line)
{
    if (result != VORDA_RESULT_SUCCESS && g_failedLine == 0) {
        g_failedLine = line;
        std::fprintf(stderr, "line %d answered %d\n", line, result);
    }
    return result == VORDA_RESULT_SUCCESS;
}

// A macro, so that __LINE__ is the line of the call itself.
#define OK(call) Ok((call), __LINE__)

std::wstring Wide(const char* text)
{
    std::wstring wide;
    // Goes through unsigned char so that a byte above 127 is not sign-extended. One byte becomes
    // one character, which is right for ASCII only.
    for (const char* c = text; *c != '\0'; ++c) wide.push_back(static_cast<unsigned char>(*c));
    return wide;
}

// A null channel gives a parameter set of no elements, as for "ImageSize". The element is a local
// that params points to, so it has to live until GetAreaProperty has returned.
void SetAreaValue(VORDA_HANDLE h, AC_HAREA area, const wchar_t* key, const wchar_t* channel, const wchar_t* name,
                  AC_VALUE value)
{
    AC_PARAM_ELEMENT element;
    element.pszKey = L"channelId";
    element.pValue = const_cast<wchar_t*>(channel);
    VORDA_PARAM params;
    params.nSize = channel != nullptr ? 1 : 0;
    params.pElements = channel != nullptr ? &element : nullptr;
    AC_HPROPERTY property = nullptr;
    if (OK(FN(GetAreaProperty)(h, area, key, &params, &property))) {
        OK(FN(SetPropertyValue)(h, property, name, &value, 1));
        OK(FN(ReleaseProperty)(h, property));
    }
}

// One 8-bit channel on one level, in a pyramid companion of LZ4 chunks.
void WriteLz4Pyramid(const std::wstring& path)
{
    // Most failures do not end the function: OK notes them and the next call is still made. Only a
    // missing accessor, file or image skips the steps that depend on it.
    VORDA_HANDLE h = nullptr;
    if (!OK(FN(GetAccessorEx)(path.c_str(), &h))) return;
    OK(FN(Connect)(h));
    AC_HFILE file = nullptr;
    if (OK(FN(Open)(h, path.c_str(), AC_OM_WRITE, &file))) {
        OK(FN(SetDataMode)(h, file, 1));
        AC_HGROUP group = nullptr;
        OK(FN(AddGroup)(h, file, nullptr, &group));
        CMN_RECT level{0, 0, kSide, kSide};
        OK(FN(AddLevel)(h, group, &level));
        AC_PARAM_ELEMENT compression[2];
        compression[0].pszKey = L"name";
        compression[0].pValue = const_cast<wchar_t*>(L"LZ4");
        compression[1].pszKey = L"compression";
        compression[1].pValue = const_cast<wchar_t*>(L"0");
        VORDA_PARAM params;
        params.nSize = 2;
        params.pElements = compression;
        OK(FN(SetGroupCustomData)(h, group, L"CompressionInfo", &params));
        AC_HAREA area = nullptr;
        OK(FN(AddArea)(h, group, 0, nullptr, nullptr, &area));
        AC_VALUE value{};
        value.nType = AC_VT_POINT;
        value.value.point = {kSide, kSide};
        SetAreaValue(h, area, L"ImageSize", nullptr, L"size", value);
        // The same value is used again, so its type has to change together with the member that is
        // filled.
        value.nType = AC_VT_INTEGER;
        value.value.nInteger = 1;
        SetAreaValue(h, area, L"ChannelInfo", kChannel, L"depth", value);
        value.value.nInteger = 8;
        SetAreaValue(h, area, L"ChannelInfo", kChannel, L"bitCount", value);
        AC_AXIS_INFO time{AC_AT_TIME, 0};
        AC_HIMAGE image = nullptr;
        if (OK(FN(GetImage)(h, area, kChannel, &time, 1, &image))) {
            // One channel of 8 bits takes one byte per pixel: 256 * 256 = 65536 bytes, matching
            // the level and "ImageSize".
            std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide);
            // The cast keeps the low 8 bits: pixel 36 is 252, pixel 37 is 259 - 256 = 3. As 7 is
            // odd, a row of 256 pixels holds each byte value once.
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
            OK(FN(SetImageBody)(h, image, nullptr, pixels.data(), pixels.size()));
            // Handles are given back from the inside out: image, area, group, file, then the
            // accessor.
            OK(FN(ReleaseImage)(h, image));
        }
        OK(FN(ReleaseArea)(h, area));
        OK(FN(ReleaseGroup)(h, group));
        OK(FN(Close)(h, file));
    }
    OK(FN(Disconnect)(h));
    OK(FN(ReleaseAccessor)(&h));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <core library> <file to write>\n", argv[0]);
        return kUsage;
    }
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
    // and not a later call. RTLD_LOCAL keeps its symbols out of the global scope, leaving dlsym on
    // this handle to find them.
    g_core = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (g_core == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return kNotLoaded;
    }
    if (OK(FN(Initialize)())) {
        WriteLz4Pyramid(Wide(argv[2]));
        OK(FN(Terminate)());
    }
    // From here on only the host's own data is read; g_failedLine lives in the host, not in the
    // library.
    dlclose(g_core);
    return g_failedLine == 0 ? 0 : kCallFailed;
}
