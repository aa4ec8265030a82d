<?xml version="1.0" encoding="UTF-8"?>
<!--
  Image properties 1.4 to 2.1.
  The older layout is not restructured: the section is copied and its
  root states the schema version that 2.1 image-properties documents carry
  ("version" = "1.1.0.0"). The two parameters are the inputs the
  restructuring of 1.4 documents works from, supplied by the converter:
  the total number of frames of the image set, and the path of a file
  holding the first frame's properties.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:external="http://www.vordal.org/xslt/extension"
                exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>
  <xsl:param name="Total_Frame" select="external:GetTotalFrames()"/>
  <xsl:param name="file_name" select="external:GetFileName()"/>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="/*">
    <xsl:copy>
      <xsl:apply-templates select="@*[local-name() != 'version']"/>
      <xsl:attribute name="version">1.1.0.0</xsl:attribute>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
