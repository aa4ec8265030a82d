#pragma once
// The request of a property handle, built from the host's parameter list.
#include <string>

#include "Accessor/AccessorInterface.h"
#include "UtilityProjects/XmlUtil/PropertyAdditionalInfo.h"

// Stores each element's wide value under its name (a repeated name keeps the
// last value) and sets lastName to the name of the last element. No list, or
// a list without elements, leaves both empty. False, with the request
// incomplete, when an element has a null name or value.
bool BuildPropertyRequest(const AC_PARAM* params, tagImagePropertyAdditionalInfo& request, std::wstring& lastName);

// The request's value of name; "" when it holds none.
std::wstring RequestValue(const tagImagePropertyAdditionalInfo& request, const std::wstring& name);
