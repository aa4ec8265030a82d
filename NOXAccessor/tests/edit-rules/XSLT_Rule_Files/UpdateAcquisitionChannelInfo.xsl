<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <!-- The section as it was, with the mirrored edit recorded apart from the echo rules' records. -->
  <xsl:template match="/*">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
      <acquisitionEcho key="AcquisitionChannelInfo"
        propertyName="{external:GetAdditionalInformation_writer('propertyName','0','0')}"
        value="{external:GetAdditionalInformation_writer('propertyValue','0','0')}"
        x="{external:GetAdditionalInformation_writer('propertyValue','x','0')}"
        y="{external:GetAdditionalInformation_writer('propertyValue','y','0')}"
        channelId="{external:GetAdditionalInformation_writer('channelId','0','0')}"
        roiId="{external:GetAdditionalInformation_writer('roiId','0','0')}"
        axisName="{external:GetAdditionalInformation_writer('axisName','0','0')}"
        type="{external:GetAdditionalInformation_writer('type','0','0')}"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
