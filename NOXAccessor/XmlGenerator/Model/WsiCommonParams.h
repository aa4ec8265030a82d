#pragma once
// Whole-slide parameters: the sample, the scan and the macro image. Each
// record's reader sets found and alreadyRead together when it meets the
// record; while alreadyRead is set the reader does nothing.
#include <cstdint>
#include <string>

#include "CommonDefinitions/common.h"

struct CWsiCommonparam_SampleInfo {
    int32_t age = 0;
    std::string name;
    std::string sex;
    std::string barcodeId;
    std::string caseId;
    std::string hospitalName;
    std::string manualBarcodeIdInput;  // "true" or "false" when set by the accessor
    std::string tissue;
    std::string staining;
    bool found = false;
    bool alreadyRead = false;
};

struct CWsiCommonparam_ScanInfo {
    std::string fileName;
    std::string userName;
    std::string deviceId;
    int32_t shotCount = 0;
    bool found = false;
    bool alreadyRead = false;
};

struct CWsiCommonparam_MacroImageInfo {
    tagCMN_RECT scanArea{};
    tagCMN_RECT slideArea{};
    tagCMN_RECT labelArea{};
    bool found = false;
    bool alreadyRead = false;
};
