<?xml version="1.0" encoding="UTF-8"?>
<!--
  The colour brightness of the camera light.
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:root="http://www.vordal.org/zem/model/root"
    xmlns:trmCameraparam="http://www.vordal.org/tolm/model/trm_cameraparam"
    exclude-result-prefixes="external commonimage root trmCameraparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="light"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/root:productData/trmCameraparam:lightParam)[last()]"/>
    <Result>
      <element key="ColorBrightnessValue">
        <xsl:for-each select="$light">
          <value xsi:type="DoubleValue" value="{concat(string((trmCameraparam:colorBrightnessValue)[last()]), substring('0', 1, number(not(trmCameraparam:colorBrightnessValue))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
