#pragma once
// The reference-image-information section: per device a name and per
// channel two XML texts, all length-prefixed (32-bit little-endian, no
// terminators). Every reader is bounded by the body: a count or length that
// runs past it reads nothing.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

// The working form of a body: device names in order, and per device index
// the first and the second texts of its channels in channel order.
using ReferenceTexts = std::map<uint32_t, std::vector<std::string>>;

// The number of devices; false when the body is shorter than a count.
bool GetReferenceImageInformationSectionDeviceNum(const unsigned char* body, size_t size, uint32_t& devices);
// The number of channels of device d; false when there is no such device.
bool GetReferenceImageInformationSectionChannelNum(uint32_t device, const unsigned char* body, size_t size,
                                                   uint32_t& channels);
// A new zero-terminated copy (delete[]) of the first text of channel c of
// device d, of its second text when which is 1; length receives its length.
// Null when there is no such channel.
char* GetReferenceImageInformationSection(const unsigned char* body, size_t size, uint32_t device, uint32_t channel,
                                          int which, uint32_t& length);
// Appends the device names in order; false (names unchanged) when the body
// does not hold whole devices.
bool GetReferenceImageInformationSectionDeviceNameList(const unsigned char* body, size_t size,
                                                       std::vector<std::string>& names);
// The body size of a working form.
uint64_t CalcReferenceImageInformationSectionSize(const std::vector<std::string>& names, const ReferenceTexts& first,
                                                  const ReferenceTexts& second);
// A new body (delete[]) of that size written from the working form; device
// d has as many channels as it has first texts. Null when size does not
// match the form.
unsigned char* CreateReferenceImageInformationSection(uint64_t size, const std::vector<std::string>& names,
                                                      const ReferenceTexts& first, const ReferenceTexts& second);

// Whether the root element of xml carries the id of the reference channel
// channelId (its "_ref" ending removed). An empty id matches every text; an
// id shorter than the ending, or a text without a root element, matches none.
bool IsEqualChannelId(const std::wstring& channelId, const char* xml);

// An "Update" of one of the four reference keys: every channel's first text
// goes through the rule, the second text of the channel the request names
// too (of every channel for an empty request value); the rebuilt body
// replaces the section. 6 for another action or key, 25 for a body that does
// not hold whole devices, a failed rule run's result; nothing is stored then.
AC_Result EditReferenceImageInformationSection(const wchar_t* action, const char* ruleText,
                                               tagAREA_PROPERTY_HANDLE* handle, const unsigned char* body,
                                               size_t size, const tagImagePropertyAdditionalInfo& request);
