/*
 * Keeps one tagged value and turns it into an address or a line of text. The constructors set the
 * tag and the matching union member together, and GetData and ToString later choose the member by
 * that tag alone. An array value is held by pointer and deleted with the object, so copying and
 * assigning assert that no array is involved. CheckLen stands apart and measures a wide text
 * without leaving its view.
 */
#include "CommonUtil/PluginOnly/DataWithType.h"

#include <wchar.h>
#include <locale>
#include <sstream>

#include "CommonUtil/Logging.h"

namespace {

// Indexed directly by m_type, so the order must follow DWT_TYPE::E: entry 0 is DWT_INT and entry
// 12 is DWT_BASEARRAY. A new code needs its name at the same position.
constexpr const char* kTypeNames[] = {
    "DWT_INT",   "DWT_UINT",   "DWT_SHORT", "DWT_USHORT", "DWT_INT64", "DWT_UINT64",    "DWT_FLOAT",
    "DWT_DWORD", "DWT_DOUBLE", "DWT_CHAR",  "DWT_UCHAR",  "DWT_WCHAR", "DWT_BASEARRAY",
};
constexpr int kNumOfTypes = sizeof kTypeNames / sizeof kTypeNames[0];

// A default narrow stream that writes numbers the same under every locale.
std::ostringstream ClassicStream()
{
    std::ostringstream out;
    // A new stream takes the global locale, which could group digits or write a decimal comma; the
    // classic locale keeps 0.25 as "0.25".
    out.imbue(std::locale::classic());
    return out;
}

}  // namespace

#define VORDAL_DWT_CTOR(argType, member, code) \
    CDataWithType::CDataWithType(argType v) : m_type(DWT_TYPE::code) { m_data.member = v; }

VORDAL_DWT_CTOR(int, i, DWT_INT)
VORDAL_DWT_CTOR(unsigned int, ui, DWT_UINT)
VORDAL_DWT_CTOR(short, si, DWT_SHORT)
VORDAL_DWT_CTOR(unsigned short, usi, DWT_USHORT)
VORDAL_DWT_CTOR(long long, i64, DWT_INT64)
VORDAL_DWT_CTOR(unsigned long long, ui64, DWT_UINT64)
VORDAL_DWT_CTOR(float, f, DWT_FLOAT)
VORDAL_DWT_CTOR(unsigned long, uDward, DWT_DWORD)
VORDAL_DWT_CTOR(double, d, DWT_DOUBLE)
VORDAL_DWT_CTOR(char, c, DWT_CHAR)
VORDAL_DWT_CTOR(unsigned char, uc, DWT_UCHAR)
VORDAL_DWT_CTOR(wchar_t, wc, DWT_WCHAR)
#undef VORDAL_DWT_CTOR

CDataWithType::CDataWithType(CBasicArray& barr) : m_type(DWT_TYPE::DWT_BASEARRAY) { m_data.pbarr = &barr; }

CDataWithType::~CDataWithType()
{
    // For the scalar types the union holds no pointer, so the tag must be tested before the
    // delete.
    if (m_type == DWT_TYPE::DWT_BASEARRAY) {
        delete m_data.pbarr;
    }
}

CDataWithType::CDataWithType(const CDataWithType& other) : m_type(other.m_type), m_data(other.m_data)
{
    // The pointer has already been copied here, but a throw from a constructor body skips this
    // object's destructor, so the array is not deleted twice.
    VORDAL_ASSERT(other.m_type != DWT_TYPE::DWT_BASEARRAY);
}

CDataWithType& CDataWithType::operator=(const CDataWithType& other)
{
    // Checked before anything is written: overwriting an array would lose its only pointer, and
    // copying one would give it two owners.
    VORDAL_ASSERT(m_type != DWT_TYPE::DWT_BASEARRAY && other.m_type != DWT_TYPE::DWT_BASEARRAY);
    m_type = other.m_type;
    m_data = other.m_data;
    return *this;
}

void* CDataWithType::GetData()
{
    switch (m_type) {
    case DWT_TYPE::DWT_INT: return &m_data.i;
    case DWT_TYPE::DWT_UINT: return &m_data.ui;
    case DWT_TYPE::DWT_SHORT: return &m_data.si;
    case DWT_TYPE::DWT_USHORT: return &m_data.usi;
    case DWT_TYPE::DWT_INT64: return &m_data.i64;
    case DWT_TYPE::DWT_UINT64: return &m_data.ui64;
    case DWT_TYPE::DWT_FLOAT: return &m_data.f;
    case DWT_TYPE::DWT_DWORD: return &m_data.uDward;
    case DWT_TYPE::DWT_DOUBLE: return &m_data.d;
    case DWT_TYPE::DWT_CHAR: return &m_data.c;
    case DWT_TYPE::DWT_UCHAR: return &m_data.uc;
    case DWT_TYPE::DWT_WCHAR: return &m_data.wc;
    case DWT_TYPE::DWT_BASEARRAY: return m_data.pbarr;
    }
    VORDAL_ASSERT_FAIL();
}

std::string CDataWithType::ToString() const
{
    // Guards the index into kTypeNames, which has 13 entries.
    if (m_type < 0 || m_type >= kNumOfTypes) {
        return "Unknown DWT_TYPE!!!";
    }
    std::ostringstream out = ClassicStream();
    out << "type=" << kTypeNames[m_type];
    if (m_type == DWT_TYPE::DWT_BASEARRAY) {
        std::ostringstream size = ClassicStream();
        size << m_data.pbarr->ElementSize();
        std::ostringstream count = ClassicStream();
        count << m_data.pbarr->NumOfElements();
        return out.str() + ", size of each element = " + size.str() + " bytes" + ", num of eles = " + count.str();
    }
    out << ", value = ";
    switch (m_type) {
    case DWT_TYPE::DWT_INT: out << m_data.i; break;
    case DWT_TYPE::DWT_UINT: out << m_data.ui; break;
    case DWT_TYPE::DWT_SHORT: out << m_data.si; break;
    case DWT_TYPE::DWT_USHORT: out << m_data.usi; break;
    case DWT_TYPE::DWT_INT64: out << m_data.i64; break;
    case DWT_TYPE::DWT_UINT64: out << m_data.ui64; break;
    case DWT_TYPE::DWT_FLOAT: out << m_data.f; break;
    case DWT_TYPE::DWT_DWORD: out << m_data.uDward; break;
    case DWT_TYPE::DWT_DOUBLE: out << m_data.d; break;
    // Written as character and code, so 'A' gives "A(65)".
    case DWT_TYPE::DWT_CHAR: out << m_data.c << '(' << static_cast<int>(m_data.c) << ')'; break;
    case DWT_TYPE::DWT_UCHAR: out << m_data.uc; break;
    case DWT_TYPE::DWT_WCHAR: out << static_cast<int32_t>(m_data.wc); break;
    case DWT_TYPE::DWT_BASEARRAY: break;
    }
    return out.str();
}

uint32_t CheckLen(CArrayStartAndSize<wchar_t>& a)
{
    VORDAL_ASSERT(a.Arr != nullptr);
    // wcsnlen returns Size when it finds no NUL. "abc" with its NUL gives 3 in a view of 4 and
    // passes; in a view of 3 it also gives 3, which fails the next assertion.
    const size_t length = wcsnlen(a.Arr, a.Size);
    VORDAL_ASSERT(length < a.Size);
    return static_cast<uint32_t>(length);
}
