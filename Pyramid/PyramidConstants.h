#pragma once
// Names and numbers of the pyramid file format shared by the pyramid classes
// and their users.
#include <cstdint>

namespace vordal::pyramid {

// Compression of a level as the builder takes it and the datasets report it.
constexpr int CompressionType_Unknown = -1;  // a filter this system does not know
constexpr int CompressionType_None = 0;
constexpr int CompressionType_Deflate = 100;  // accepted when building, stored without filter
constexpr int CompressionType_SZIP = 200;     // only reported for files from elsewhere
constexpr int CompressionType_LZ4 = 300;
constexpr int CompressionType_Jpeg = 400;

// HDF5 filter ids.
constexpr int CustomFilterType_LZ4 = 32004;
constexpr int CustomFilterType_Jpeg = 32020;
constexpr int FilterType_None = 0;  // an empty pipeline
constexpr int FilterType_Deflate = 1;
constexpr int FilterType_SZIP = 4;

// Bits per sample of the stored element types.
constexpr int Depth_8 = 8;
constexpr int Depth_16 = 16;
constexpr int Depth_32 = 32;
constexpr int BitsPerByte = 8;

// What an unset size of a ResolutionParam holds.
constexpr uint64_t Size_AllOnes = UINT64_MAX;

constexpr int AccessMode_ReadOnly = 0;
constexpr int AccessMode_ReadWrite = 1;

// "KRMT", stored as one little-endian unsigned 32-bit value.
constexpr char MultiResolutionFormat_FormatCode[4] = {'K', 'R', 'M', 'T'};
constexpr uint32_t MultiResolutionFormat_MajorVersion = 1;
constexpr uint32_t MultiResolutionFormat_MinorVersion = 0;

constexpr wchar_t AttributeName_FormatCode[] = L"FormatCode";
constexpr wchar_t AttributeName_MajorVersion[] = L"MajorVersion";
constexpr wchar_t AttributeName_MinorVersion[] = L"MinorVersion";
constexpr wchar_t AttributeName_MacroImage[] = L"MacroImage";

constexpr wchar_t ROOT_NAME[] = L"/";
constexpr wchar_t Object_Separator[] = L"/";
constexpr wchar_t GroupName_Separator[] = L"_";
constexpr wchar_t GroupName_Modality[] = L"Modality";
constexpr wchar_t GroupName_ResolutionLevel[] = L"ResolutionLevel";
constexpr wchar_t GroupName_Timelapse[] = L"Timelapse";
constexpr wchar_t GroupName_Channel[] = L"Channel";

}  // namespace vordal::pyramid
