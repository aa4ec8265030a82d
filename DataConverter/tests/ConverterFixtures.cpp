/*
 * Produces the two kinds of file the converter tests place beside the library, UTF-16 INI files
 * and small marker stylesheets.
 */
#include "DataConverter/tests/ConverterFixtures.h"

#include "tests/support/TempDir.h"

namespace vordal::test {

void WriteIni(const std::filesystem::path& path, const std::string& text)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        // An ASCII character becomes its own byte plus a zero high byte, so "[a" is stored as 5B
        // 00 61 00 after the FF FE mark.
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    WriteFile(path, bytes);
}

std::string StepMarkingStylesheet(const std::string& stepName)
{
    return R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <xsl:template match="/*">
    <xsl:copy><xsl:apply-templates select="@*|node()"/><step>)XSL" +
           stepName + R"XSL(</step></xsl:copy>
  </xsl:template>
</xsl:stylesheet>
)XSL";
}

}  // namespace vordal::test
