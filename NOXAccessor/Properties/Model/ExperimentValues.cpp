// Experiment values of the metadata model: the dyeing methods of the
// experiment channels and the dyeing parameters of the three dyeing kinds.
// The dyeing kind is judged by the first experiment channel, the parameters
// come from the last one.
#include <cwchar>
#include <string>
#include <vector>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"
#include "NOXAccessor/Properties/Model/ModelReaders.h"

namespace {

using vordal::nox::model::ModelAnswer;
using Text = const std::string& (*)(const CQDExperimentDyeingParam&);

// One dyeing-parameter text by its parameter name.
struct DyeingText {
    const wchar_t* name;
    // Returns a reference into the record passed in, so the text is valid only as long as that
    // record lives.
    Text text;
};

// The lambdas capture nothing and therefore convert to plain function pointers. Their spelled-out
// return type is needed: without it they would return a copy of the string and no longer match
// Text.
const DyeingText kDyeingTexts[] = {
    {L"dyeingMethodName", [](const CQDExperimentDyeingParam& p) -> const std::string& { return p.dyeingMethodName; }},
    {L"remark", [](const CQDExperimentDyeingParam& p) -> const std::string& { return p.remark; }},
    {L"concentration", [](const CQDExperimentDyeingParam& p) -> const std::string& { return p.concentration; }},
    {L"target", [](const CQDExperimentDyeingParam& p) -> const std::string& { return p.fluorescentProtein.target; }},
    {L"reporter",
     [](const CQDExperimentDyeingParam& p) -> const std::string& { return p.fluorescentProtein.reporter; }},
    {L"vector", [](const CQDExperimentDyeingParam& p) -> const std::string& { return p.fluorescentProtein.vector; }},
    {L"primaryAntibody",
     [](const CQDExperimentDyeingParam& p) -> const std::string& { return p.immunostaining.primaryAntibody; }},
    {L"primaryAntibodyConcentration",
     [](const CQDExperimentDyeingParam& p) -> const std::string& {
         return p.immunostaining.primaryAntibodyConcentration;
     }},
    {L"secondaryAntibody",
     [](const CQDExperimentDyeingParam& p) -> const std::string& { return p.immunostaining.secondaryAntibody; }},
    {L"secondaryAntibodyConcentration",
     [](const CQDExperimentDyeingParam& p) -> const std::string& {
         return p.immunostaining.secondaryAntibodyConcentration;
     }},
};

// A dyeing kind: the parameters it accepts, its presence pair and the
// dyeing method that selects it.
struct DyeingKind {
    // Consulted for the new form only. Every name listed here needs a row in kDyeingTexts, or it
    // is accepted and then reported as not found.
    std::vector<const wchar_t*> parameters;
    const wchar_t* presenceKey;
    // Used for the presence question alone, so it need not be an accepted parameter: kOtherDyeing
    // asks for "dyeingId", which its list does not contain.
    const wchar_t* presenceParameter;
    // Has to equal the model's text exactly, including case and length.
    const wchar_t* dyeingMethod;
};

const DyeingKind kFluorescentProtein = {{L"dyeingMethodName", L"remark", L"target", L"reporter", L"vector"},
                                        L"BIO_FluorescentProteinParam",
                                        L"target",
                                        L"Fluorescence protein"};
// This presence key carries no "BIO_" prefix, unlike those of the other two kinds; it is handed to
// the model as written.
const DyeingKind kImmunostaining = {{L"dyeingMethodName", L"remark", L"primaryAntibody",
                                     L"primaryAntibodyConcentration", L"secondaryAntibody",
                                     L"secondaryAntibodyConcentration"},
                                    L"QDImmunostainingParam",
                                    L"primaryAntibody",
                                    L"Immunofluorescence"};
const DyeingKind kOtherDyeing = {
    {L"dyeingMethodName", L"remark", L"concentration"}, L"BIO_OtherParam", L"dyeingId", L"Other"};

bool IsNewForm(const CNOXXmlGenerator& model)
{
    return model.isBIOPropertyKeyPresent(L"QDChannel", L"New_ExperimentInfo");
}

const Text* FindText(const wchar_t* name)
{
    // An exact, case-sensitive search. The pointer returned leads into the constant table and
    // stays valid for the whole run.
    for (const DyeingText& entry : kDyeingTexts) {
        if (std::wcscmp(entry.name, name) == 0) return &entry.text;
    }
    return nullptr;
}

AC_Result DyeingParameter(const ModelAnswer& answer, const DyeingKind& kind)
{
    CNOXXmlGenerator& model = answer.model();
    // Asked once and used twice: it decides whether the name is checked and, further down, whether
    // there is a text to answer.
    const bool newForm = IsNewForm(model);
    // Only the new form can report an invalid parameter. With the old form every path below ends
    // in "not found", whatever name was asked for.
    if (newForm) {
        bool accepted = false;
        for (const wchar_t* parameter : kind.parameters) accepted = accepted || answer.Is(parameter);
        if (!accepted) {
            return AC_RESULT_INVALID_PARAM;
        }
    }
    if (!model.isBIOPropertyKeyPresent(kind.presenceKey, kind.presenceParameter)) {
        return answer.None(AC_RESULT_PROPERTY_NOT_FOUND);
    }
    // A local copy, which keeps the referenced text alive until Utf8 has returned.
    const CQDExperimentInfo info = model.GetQDExperimentInfo();
    if (!CheckDyeingMethod(info, kind.dyeingMethod)) {
        return answer.None(AC_RESULT_PROPERTY_NOT_FOUND);
    }
    // The old form keeps no parameters per experiment channel.
    const Text* text = FindText(answer.parameter());
    // CheckDyeingMethod has already refused an empty list; the test here keeps back() valid on its
    // own. A null text would mean that a kind lists a name without a row in kDyeingTexts.
    if (!newForm || info.channels.empty() || text == nullptr) {
        return answer.None(AC_RESULT_PROPERTY_NOT_FOUND);
    }
    // With two channels, the first dyed by "Other" and the second by "Immunofluorescence",
    // kOtherDyeing passes the check above, yet the text comes from the second channel.
    return answer.Utf8((*text)(info.channels.back().dyeingParam));
}

}  // namespace

bool CheckDyeingMethod(const CQDExperimentInfo& info, const wchar_t* name)
{
    if (info.channels.empty()) {
        return false;
    }
    const std::string& method = info.channels.front().dyeingMethod;
    const size_t length = std::wcslen(name);
    // Equal lengths keep the loop below inside both texts. "Other" has 5 characters, so a method
    // with a trailing space, 6 long, fails here, while "other" fails at the first letter.
    if (method.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        // The wide character is narrowed to one byte, which is exact for ASCII; the method names
        // in this file are all ASCII.
        if (method[i] != static_cast<char>(name[i])) return false;
    }
    return true;
}

AC_Result GetPropertyValueUsingDOM_GetBIO_ExperimentInfo(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                                         AC_VALUE* values, int capacity, int* count)
{
    // The handle is dereferenced at once, so it must not be null; the same holds for the three
    // functions below.
    const ModelAnswer answer(*handle, name, values, capacity, count);
    if (!answer.Is(L"dyeingMethod")) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.model().isBIOPropertyKeyPresent(L"QDExperimentInfo", L"experimentId")) {
        return answer.None(AC_RESULT_PROPERTY_NOT_FOUND);
    }
    const CQDExperimentInfo info = answer.model().GetQDExperimentInfo();
    std::vector<std::string> methods;
    // One text per channel in the order of the list, repeats included: two channels dyed by
    // "Other" give "Other" twice.
    for (const CQDExperimentChannelInfo& channel : info.channels) methods.push_back(channel.dyeingMethod);
    return answer.Strings(methods);
}

AC_Result GetPropertyValueUsingDOM_GetBIO_FluorescentProteinParam(tagAREA_PROPERTY_HANDLE* handle,
                                                                  const wchar_t* name, AC_VALUE* values,
                                                                  int capacity, int* count)
{
    // The temporary answer lives until the full expression ends, so the reference DyeingParameter
    // takes is valid throughout the call.
    return DyeingParameter(ModelAnswer(*handle, name, values, capacity, count), kFluorescentProtein);
}

AC_Result GetPropertyValueUsingDOM_GetBIO_ImmunostainingParam(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                                              AC_VALUE* values, int capacity, int* count)
{
    return DyeingParameter(ModelAnswer(*handle, name, values, capacity, count), kImmunostaining);
}

AC_Result GetPropertyValueUsingDOM_GetBIO_OtherParam(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                                     AC_VALUE* values, int capacity, int* count)
{
    // The three dyeing functions differ only in the kind they pass; a change to the shared checks
    // in DyeingParameter affects all of them.
    return DyeingParameter(ModelAnswer(*handle, name, values, capacity, count), kOtherDyeing);
}
