<?xml version="1.0" encoding="UTF-8"?>
<!--
  A copy of a look-up-table document whose elements end up in the LUT
  namespace under the prefix "lut", as the reader matches them by
  qualified name. Everything else is copied unchanged.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:lut="http://www.vordal.org/zem/model/lut">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="lut:*" priority="2">
    <xsl:element name="lut:{local-name()}" namespace="http://www.vordal.org/zem/model/lut">
      <xsl:copy-of select="namespace::*[name() != '' and name() != 'lut']"/>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:element>
  </xsl:template>
</xsl:stylesheet>
