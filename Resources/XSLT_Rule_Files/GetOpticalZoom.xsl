<?xml version="1.0" encoding="UTF-8"?>
<!--
  The optical zoom of the image: the last zoom of the scanning areas among
  the imaging parameters of the first acquisition (0 when an area stores
  none); answered when there is such an area.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:lsmparam="http://www.vordal.org/zem/model/lsmparam"
    exclude-result-prefixes="external commonimage lsmparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="areas"
        select="(//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:area"/>
    <xsl:variable name="zoom" select="($areas/lsmparam:zoom)[last()]"/>
    <Result>
      <xsl:if test="$areas">
        <element key="zoom">
          <value xsi:type="DoubleValue" value="{concat(string($zoom), substring('0', 1, number(not($zoom))))}"/>
        </element>
      </xsl:if>
    </Result>
  </xsl:template>
</xsl:stylesheet>
