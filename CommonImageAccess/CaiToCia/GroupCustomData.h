#pragma once
// The answers of a group's custom data: narrow texts, delivered without a
// NUL in the two-call size exchange.
#include <cstdint>

#include "Accessor/AccessorInterface.h"

class CMultiDimImage;

// The parameter elements a host passed are usable: no negative count, and
// elements present for a positive one. A null params is usable (no
// elements).
bool ParamsAreUsable(const AC_PARAM* params);

// The value of the named custom data of the group (the caller holds the
// document's lock and has checked group, name and size). A name that is
// no key: AC_RESULT_INVALID_PARAM.
AC_Result AnswerGroupCustomData(CMultiDimImage& group, const wchar_t* name, const AC_PARAM* params, uint8_t* buffer,
                                uint64_t bufferSize, uint64_t* size);
