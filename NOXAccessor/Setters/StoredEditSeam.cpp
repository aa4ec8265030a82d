// Stand-in for the edits of stored sections (areas opened READ_WRITE):
// remove when the edit dispatcher's own path lands.
#include "NOXAccessor/Setters/PropertyEdit.h"

AC_Result EditStoredPropertyXml(tagAREA_PROPERTY_HANDLE* /*handle*/, const wchar_t* /*name*/,
                                const AC_VALUE* /*values*/, int /*count*/, const wchar_t* /*action*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}
