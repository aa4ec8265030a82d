<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <xsl:output method="xml" encoding="UTF-8"/>
  <!-- What the last echo rule stored, and how many edits stored one. -->
  <xsl:template match="/"><Result><element key="propertyName"><value xsi:type="StringValue"><xsl:attribute name="value"><xsl:value-of select="string((//*[local-name()='echo'])[last()]/@propertyName)"/></xsl:attribute></value></element><element key="value"><value xsi:type="StringValue"><xsl:attribute name="value"><xsl:value-of select="string((//*[local-name()='echo'])[last()]/@value)"/></xsl:attribute></value></element><element key="edits"><value xsi:type="StringValue"><xsl:attribute name="value"><xsl:value-of select="count(//*[local-name()='echo'])"/></xsl:attribute></value></element></Result></xsl:template>
</xsl:stylesheet>
