<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <!-- Leaves out the acquisition channel of that id and records the id. -->
  <xsl:template match="*[local-name()='acquisition']//*[local-name()='channel'][@id=external:GetAdditionalInformation_writer('propertyValue','0','0')]"/>
  <xsl:template match="/*">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
      <acquisitionDeleted key="AcquisitionChannelIdList" id="{external:GetAdditionalInformation_writer('propertyValue','0','0')}"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
