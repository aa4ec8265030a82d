#include "PlatformAbstractionLayer/DataCodecName.h"

#include "CommonUtil/CommonUtil.h"

namespace vordal::datacodec {
namespace {

constexpr wchar_t kDllSuffix[] = L".DLL";
constexpr wchar_t kSoSuffix[] = L".SO";
constexpr wchar_t kLibPrefix[] = L"LIB";
// Tried in this order; the name is the part before the first match.
constexpr const wchar_t* kNameMarkers[] = {L"PLUGIN_FORHDF5", L"DATACODEC", L"DLL"};

bool EndsWith(const std::wstring& text, const std::wstring& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::wstring GetDataCodecName(const std::wstring& fileName)
{
    std::wstring name = ToUpper(fileName);
    // Linux names the library of X.dll libX.so: both decorations go.
    if (EndsWith(name, kSoSuffix)) {
        name.resize(name.size() - std::wstring(kSoSuffix).size());
        if (name.compare(0, std::wstring(kLibPrefix).size(), kLibPrefix) == 0) {
            name.erase(0, std::wstring(kLibPrefix).size());
        }
    }
    const size_t dll = name.find(kDllSuffix);
    if (dll != std::wstring::npos) {
        name.resize(dll);
    }
    for (const wchar_t* marker : kNameMarkers) {
        const size_t at = name.find(marker);
        if (at != std::wstring::npos) {
            return name.substr(0, at);
        }
    }
    return std::wstring();
}

}  // namespace vordal::datacodec
