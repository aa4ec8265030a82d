#pragma once
// Adding area properties: a new channel, axis, region, annotation, overlay
// item, detector or camera setting in an area, with a property handle on
// it. Write-mode areas only open a handle on the model; read-write areas
// get the element in the stored image-properties (or annotation, overlay)
// section, through the metadata generator or an "Add" rule, with the
// acquisition counterpart added first. _AC_AddAreaProperty itself is
// declared with the other entry points.
//
// Results beyond the entry point's: 1 for an add without its channel id or
// axis name, and for an element that is already there (nothing stored, no
// handle).
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// _AC_AddAreaProperty's work on a registered area. alreadyThere is set when
// the add was refused because the section holds the element.
AC_Result AddAreaProperty(tagAREA_HANDLE* area, const std::wstring& key, const AC_PARAM* params, AC_HPROPERTY* handle,
                          bool& alreadyThere);

// The generator road of channels, axes, "LUTInfo" and "CameraAeInfo".
AC_Result AddAreaPropertyByDom(tagAREA_HANDLE* area, const std::wstring& key, const AC_PARAM* params,
                               AC_HPROPERTY* handle, bool& alreadyThere);

// The keys a write-mode area can add.
bool IsSupportAddAreaProperty(const std::wstring& key);
// The keys added through the generator.
bool IsDomProcessKey(const std::wstring& key);
// The section every added key lives in: the image properties.
NOXL_SectionType GetSectionType(const std::wstring& key);
// An "AxisInfo" add of the "LAMBDA" axis: the acquisition channels are
// rebuilt at the next first image write.
bool IsNeedRestructureAcquisitionChannel(const std::wstring& key, const AC_PARAM* params);

// Deletes and adds again every acquisition channel with its name, device
// name, depth, bit count, colour space, parent, image type and order (a
// field that cannot be read is left out). All channels are read before any
// goes; a re-add that fails is tried once more. 0, or the first failure
// after every other channel was rebuilt.
AC_Result RestructureAcquisitionChannel(tagAREA_HANDLE* area);

namespace vordal::nox {

// How the rebuild adds a channel (_AC_AddAreaProperty by default).
// Returns the previous one; null restores the default. For tests.
using ChannelAdd = AC_Result (*)(AC_HAREA area, const wchar_t* key, AC_PARAM* params, AC_HPROPERTY* handle);
ChannelAdd SetRestructureChannelAdd(ChannelAdd add);

}  // namespace vordal::nox
