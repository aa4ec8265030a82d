#pragma once
// The image size of a level, computed by the "GetImageSize" rule from an
// image-properties XML.
#include "Accessor/AccessorInterface.h"

// rect = {0, 0, width, height} from the rule's "size" point. 3 when the rule
// is missing, 16 when it fails, 17 to 21 when its result does not hold a
// first value of a first element.
AC_Result GetImageSize(const char* imagePropertiesXml, CMN_RECT* rect);
// The same with the rule of that name; every rule with the size rule's
// output contract answers here.
AC_Result GetImageSizeByRule(const char* imagePropertiesXml, const wchar_t* ruleName, CMN_RECT* rect);
