<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <!-- The annotation of the request's "objectId" gets the text of a "name"
       edit, or the rectangle of a "data" edit as its coordinates. -->
  <xsl:template match="*[local-name()='annotation'][@objectId = external:GetAdditionalInformation_writer('objectId','0','0')]/@name[external:GetAdditionalInformation_writer('propertyName','0','0') = 'name']">
    <xsl:attribute name="name"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue','0','0')"/></xsl:attribute>
  </xsl:template>
  <xsl:template match="*[local-name()='annotation'][@objectId = external:GetAdditionalInformation_writer('objectId','0','0')]//*[local-name()='coordinates'][external:GetAdditionalInformation_writer('propertyName','0','0') = 'data']">
    <xsl:copy>
      <xsl:attribute name="x"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue','x','0')"/></xsl:attribute>
      <xsl:attribute name="y"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue','y','0')"/></xsl:attribute>
      <xsl:attribute name="width"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue','width','0')"/></xsl:attribute>
      <xsl:attribute name="height"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue','height','0')"/></xsl:attribute>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
