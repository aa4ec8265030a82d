#pragma once
// One value read from a file, tagged with its type: a scalar kept inline or
// an owned CBasicArray; a named form of it; and the check of a wide text in
// a view before it is used as a C string.
#include <cstdint>
#include <string>

#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"
#include "CommonUtil/PluginOnly/BasicArray.h"

namespace DWT_TYPE {
// The codes follow the order of the members of UNIONDATA.
enum E : int32_t {
    DWT_INT = 0,
    DWT_UINT = 1,
    DWT_SHORT = 2,
    DWT_USHORT = 3,
    DWT_INT64 = 4,
    DWT_UINT64 = 5,
    DWT_FLOAT = 6,
    DWT_DWORD = 7,
    DWT_DOUBLE = 8,
    DWT_CHAR = 9,
    DWT_UCHAR = 10,
    DWT_WCHAR = 11,
    DWT_BASEARRAY = 12,
};
}  // namespace DWT_TYPE

class CDataWithType {
public:
    union UNIONDATA {
        int i;
        unsigned int ui;
        short si;
        unsigned short usi;
        long long i64;
        unsigned long long ui64;
        float f;
        unsigned long uDward;
        double d;
        char c;
        unsigned char uc;
        wchar_t wc;
        CBasicArray* pbarr;
    };

    explicit CDataWithType(int v);
    explicit CDataWithType(unsigned int v);
    explicit CDataWithType(short v);
    explicit CDataWithType(unsigned short v);
    explicit CDataWithType(long long v);
    explicit CDataWithType(unsigned long long v);
    explicit CDataWithType(float v);
    explicit CDataWithType(unsigned long v);
    explicit CDataWithType(double v);
    explicit CDataWithType(char v);
    explicit CDataWithType(unsigned char v);
    explicit CDataWithType(wchar_t v);
    // Takes ownership of barr, which its creator made with new.
    explicit CDataWithType(CBasicArray& barr);
    ~CDataWithType();
    // A scalar copies; a value holding an array is not copied (assertion):
    // the array has one owner.
    CDataWithType(const CDataWithType& other);
    CDataWithType& operator=(const CDataWithType& other);

    DWT_TYPE::E GetType() const { return m_type; }
    // The address of the inline value (read as the type m_type names), or
    // for DWT_BASEARRAY the CBasicArray itself.
    void* GetData();
    // "type=DWT_INT, value = -7"; arrays give their element size and count.
    std::string ToString() const;

private:
    DWT_TYPE::E m_type;
    UNIONDATA m_data;
};

// A named typed value; the value is not owned.
class CDataWithNameAndType {
public:
    CDataWithNameAndType(std::wstring name, CDataWithType* dataType) : Name(std::move(name)), DataType(dataType) {}
    virtual ~CDataWithNameAndType() = default;

    std::wstring Name;
    CDataWithType* DataType;
};

// The length of the wide text at a.Arr; its terminating NUL must lie inside
// the view's Size characters (assertion otherwise, nothing read past them).
uint32_t CheckLen(CArrayStartAndSize<wchar_t>& a);
