#pragma once
// Who and what made an image: the general part ("commonimage:general"), the
// work name and sample, and the acquisition system ("commonimage:system").
// Texts are UTF-8; date-times are kept as the texts that were set or read.
#include <string>
#include <vector>

struct CGeneralData {
    std::string description;  // the user comment
    std::vector<std::string> tags;
    std::string creationDateTime;
    std::string updateDateTime;
};

struct CWorkInfo {
    std::string name;
    std::string sampleName;
};

struct CSystemData {
    std::string systemName;
    std::string systemVersion;
    std::string deviceName;
    std::string userName;
    std::string updateUserName;
};
