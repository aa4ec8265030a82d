#pragma once
// The experiment information of an area: sample, rating and the dyeing of
// each experiment channel.
#include <cstdint>
#include <string>
#include <vector>

struct CQDImmunostainingParam {
    std::string target;
    std::string primaryAntibody;
    std::string primaryAntibodyConcentration;
    std::string secondaryAntibody;
    std::string secondaryAntibodyConcentration;
};

struct CQDFluorescentProteinParam {
    std::string target;
    std::string reporter;
    std::string vector;
};

// Another dyeing: only its presence is recorded.
struct CQDOtherParam {
};

struct CQDExperimentDyeingParam {
    std::string dyeingMethodName;
    std::string remark;
    std::string concentration;
    CQDImmunostainingParam immunostaining;
    CQDFluorescentProteinParam fluorescentProtein;
    CQDOtherParam other;
};

struct CQDExperimentChannelInfo {
    std::string dyeingMethod;
    CQDExperimentDyeingParam dyeingParam;
};

struct CQDExperimentInfo {
    std::string sampleName;
    std::string remark;
    std::string tag;
    int32_t rating = 0;
    std::vector<CQDExperimentChannelInfo> channels;  // in document order
};
