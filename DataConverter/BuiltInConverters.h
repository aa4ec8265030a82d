/*
 * Gives three converters one common interface: a name, a list of version steps and the conversion
 * itself. The three sets of functions have identical signatures, so a caller can treat them alike
 * through function pointers, and a changed parameter has to be changed in all three.
 */
#pragma once
// The three built-in converters, registered by CVT_Initialize:
// "NOX" (file-unit headers), "XML" (metadata sections, by stylesheet) and
// "REFERENCE_IMAGE_INFORMATION" (the reference-image envelope).
#include "DataConverter/DataConverter.h"

const wchar_t* CVT_NOXC_GetName(void);
// Entry i of sources belongs to entry i of destinations. As in BuiltInTargetVersions, a null array
// asks for the number of entries through count, so a caller sizes both arrays first and then calls
// again.
CVT_Result CVT_NOXC_GetTargetVersion(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity,
                                     int* count);
// Input comes through the const parameters, with dataSize and extraCount beside their pointers;
// dst, size, reached and text are the ones a call can write through.
CVT_Result CVT_NOXC_Convert(const wchar_t* dataName, const unsigned char* data, uint64_t dataSize,
                            const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to, const CVT_EXTRA_INPUT* extra,
                            int extraCount, unsigned char* dst, uint64_t dstSize, uint64_t* size,
                            CMN_VERSION_INFO* reached, std::string* text);

const wchar_t* CVT_REFC_GetName(void);
CVT_Result CVT_REFC_GetTargetVersion(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity,
                                     int* count);
CVT_Result CVT_REFC_Convert(const wchar_t* dataName, const unsigned char* data, uint64_t dataSize,
                            const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to, const CVT_EXTRA_INPUT* extra,
                            int extraCount, unsigned char* dst, uint64_t dstSize, uint64_t* size,
                            CMN_VERSION_INFO* reached, std::string* text);

const wchar_t* CVT_XMLC_GetName(void);
CVT_Result CVT_XMLC_GetTargetVersion(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity,
                                     int* count);
CVT_Result CVT_XMLC_Convert(const wchar_t* dataName, const unsigned char* data, uint64_t dataSize,
                            const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to, const CVT_EXTRA_INPUT* extra,
                            int extraCount, unsigned char* dst, uint64_t dstSize, uint64_t* size,
                            CMN_VERSION_INFO* reached, std::string* text);
