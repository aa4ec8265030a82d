<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <!-- The section as it was, with what the rule was given appended. -->
  <xsl:template match="/*">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
      <echo propertyName="{external:GetAdditionalInformation_writer('propertyName','0','0')}"
        value="{external:GetAdditionalInformation_writer('propertyValue','0','0')}"
        value1="{external:GetAdditionalInformation_writer('propertyValue','1','0')}"
        valueSize="{external:GetAdditionalInformation_writer('valueSize','0','0')}"
        x="{external:GetAdditionalInformation_writer('x','0','0')}"
        y="{external:GetAdditionalInformation_writer('y','0','0')}"
        width="{external:GetAdditionalInformation_writer('width','0','0')}"
        height="{external:GetAdditionalInformation_writer('height','0','0')}"
        type="{external:GetAdditionalInformation_writer('type','0','0')}"
        shape="{external:GetAdditionalInformation_writer('shape','0','0')}"
        channelId="{external:GetAdditionalInformation_writer('channelId','0','0')}"
        roiId="{external:GetAdditionalInformation_writer('roiId','0','0')}"
        p0x="{external:GetAdditionalInformation_writer('propertyValue','x','0')}"
        p0y="{external:GetAdditionalInformation_writer('propertyValue','y','0')}"
        p1x="{external:GetAdditionalInformation_writer('propertyValue','x','1')}"
        p1y="{external:GetAdditionalInformation_writer('propertyValue','y','1')}"
        p2x="{external:GetAdditionalInformation_writer('propertyValue','x','2')}"
        p2y="{external:GetAdditionalInformation_writer('propertyValue','y','2')}"
        p3x="{external:GetAdditionalInformation_writer('propertyValue','x','3')}"
        p3y="{external:GetAdditionalInformation_writer('propertyValue','y','3')}"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
