<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <xsl:output method="xml" encoding="UTF-8"/>
  <!-- How many mirrored edits the section records. -->
  <xsl:template match="/"><Result><element key="acquisitionEdits"><value xsi:type="IntValue"><xsl:attribute name="value"><xsl:value-of select="count(//*[local-name()='acquisitionEcho' or local-name()='acquisitionDeleted'])"/></xsl:attribute></value></element></Result></xsl:template>
</xsl:stylesheet>
