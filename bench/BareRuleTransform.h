#pragma once
// The bare Xalan-C side of the property benchmarks: a rule compiled once on
// its own transformer, with GetAdditionalInformation over fixed request
// parameters; each run parses a text and transforms it.
#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xalanc/XSLT/XSLTResultTarget.hpp>

#include <map>
#include <sstream>
#include <string>

#include "UtilityProjects/XmlUtil/AdditionalInfoToXalan.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

class BareRuleTransform {
public:
    BareRuleTransform(const std::string& rule, const std::map<std::wstring, std::wstring>& parameters)
    {
        InitXmlPlatformUtilsIfNeeded();
        InitXalanIfNeeded();
        for (const auto& [name, value] : parameters) {
            m_query.mPropertyAdditionalInfoMap[name] = value;
        }
        vordal::xml::InstallExtensionFunction(m_transformer, CXalanAdditionalInfo::kFunctionName,
                                              CXalanAdditionalInfo(m_query));
        std::istringstream ruleStream(rule);
        if (m_transformer.compileStylesheet(xalanc::XSLTInputSource(ruleStream), m_compiled) != 0) {
            m_compiled = nullptr;
        }
    }

    BareRuleTransform(const BareRuleTransform&) = delete;
    BareRuleTransform& operator=(const BareRuleTransform&) = delete;

    // False when the rule did not compile.
    bool ok() const { return m_compiled != nullptr; }

    // The rule's output over the text; false when the transformation failed.
    bool Run(const std::string& text, std::string& output)
    {
        std::istringstream input(text);
        std::ostringstream result;
        xalanc::XSLTResultTarget target(result);
        if (m_transformer.transform(xalanc::XSLTInputSource(input), m_compiled, target) != 0) {
            return false;
        }
        output = result.str();
        return true;
    }

private:
    // The extension function reads the parameters from here.
    PROPERTY_BASIC_ADDITIONAL_INFO m_query;
    XalanTransformer m_transformer;
    const XalanCompiledStylesheet* m_compiled = nullptr;
};
