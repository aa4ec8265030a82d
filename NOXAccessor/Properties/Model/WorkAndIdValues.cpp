// Work and id values of the metadata model: the work tags, the work and
// sample names and the file's own, family and parent ids. None asks
// whether the text held them: what is absent reads as empty.
#include <string>
#include <vector>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"
#include "NOXAccessor/Properties/Model/ModelReaders.h"

using vordal::nox::model::ModelAnswer;

AC_Result GetPropertyValueUsingDOM_GetWorkTagList(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                                  AC_VALUE* values, int capacity, int* count)
{
    const ModelAnswer answer(*handle, name, values, capacity, count);
    // The name is tested before the model is asked for, so a wrong name is refused without
    // touching the metadata.
    if (!answer.Is(L"tags")) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Held by value, so the tags stay valid while the answer is written, whatever the lifetime of
    // what GetGeneral returns.
    const std::vector<std::string> tags = answer.model().GetGeneral().tags;
    return answer.Strings(tags);
}

AC_Result GetPropertyValueUsingDOM_GetWorkInfo(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                               AC_VALUE* values, int capacity, int* count)
{
    static const wchar_t* const kNames[] = {L"name", L"Name"};
    static const wchar_t* const kSampleNames[] = {L"sampleName", L"SampleName", L"Samplename"};
    const ModelAnswer answer(*handle, name, values, capacity, count);
    // A known name that has no answer here: it gets its own result code, apart from the one for
    // unknown names, and returns before the model is needed.
    if (answer.Is(L"sampleComment")) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // Fetched once for both groups of spellings; an unknown name is refused only after this.
    const CWorkInfo work = answer.model().GetWorkInfo();
    if (answer.IsOneOf(kNames)) return answer.Utf8(work.name);
    if (answer.IsOneOf(kSampleNames)) return answer.Utf8(work.sampleName);
    return AC_RESULT_INVALID_PARAM;
}

AC_Result GetPropertyValueUsingDOM_GetIdInfo(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                             AC_VALUE* values, int capacity, int* count)
{
    const ModelAnswer answer(*handle, name, values, capacity, count);
    const CIdInfo ids = answer.model().GetIdInfo();
    if (answer.Is(L"id")) return answer.Utf8(ids.id);
    if (answer.Is(L"familyId")) return answer.Utf8(ids.familyId);
    // The one id that is a list: a file can have several parents, so this goes out through Strings
    // and not Utf8.
    if (answer.Is(L"parentId")) return answer.Strings(ids.parentIds);
    return AC_RESULT_INVALID_PARAM;
}
