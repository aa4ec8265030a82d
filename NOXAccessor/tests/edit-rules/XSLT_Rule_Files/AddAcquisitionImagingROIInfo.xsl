<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <!-- Appends an entry naming the rule and its request's "roiId", unless one
       of that request is there already (then the section stays as it was). -->
  <xsl:template match="/*">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
      <xsl:if test="not(added[@key='AcquisitionImagingROIInfo' and @roiId=external:GetAdditionalInformation_writer('roiId','0','0')])">
        <added key="AcquisitionImagingROIInfo" roiId="{external:GetAdditionalInformation_writer('roiId','0','0')}"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
