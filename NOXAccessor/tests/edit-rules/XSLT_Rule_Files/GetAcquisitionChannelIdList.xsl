<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <!-- The ids of the acquisition channels, and how many mirrored edits the
       section records. -->
  <xsl:template match="/"><Result><element key="id"><xsl:for-each select="//*[local-name()='acquisition']//*[local-name()='channel']"><value xsi:type="StringValue" value="{@id}"/></xsl:for-each></element><element key="acquisitionEdits"><value xsi:type="IntValue"><xsl:attribute name="value"><xsl:value-of select="count(//*[local-name()='acquisitionEcho' or local-name()='acquisitionDeleted'])"/></xsl:attribute></value></element></Result></xsl:template>
</xsl:stylesheet>
