<?xml version="1.0" encoding="UTF-8"?>
<!--
  The value of the camera's contrastFilter in the imaging parameters.
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:cameraparam="http://www.vordal.org/zem/model/cameraparam"
    exclude-result-prefixes="external commonimage cameraparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="filter"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/cameraparam:contrastFilter)[last()]"/>
    <Result>
      <element key="value">
        <xsl:for-each select="$filter">
          <value xsi:type="DoubleValue" value="{concat(string((cameraparam:value)[last()]), substring('0', 1, number(not(cameraparam:value))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
