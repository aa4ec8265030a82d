<?xml version="1.0" encoding="UTF-8"?>
<!--
  The user pixel calibration of the last microscope configuration of the
  first acquisition; every key is answered.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    exclude-result-prefixes="external commonimage commonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="configurations"
        select="(//commonimage:acquisition)[1]/commonimage:microscopeConfiguration"/>
    <xsl:variable name="calibration" select="$configurations[last()]/commonimage:userPixelCalibration[last()]"/>
    <!-- 0 without a configuration, 1 (uncalibrated) for a number it does not store. -->
    <xsl:variable name="missing" select="substring('01', 1 + count($configurations[1]), 1)"/>
    <Result>
      <element key="x">
        <value xsi:type="DoubleValue"
               value="{concat(string($calibration/commonparam:x[last()]), substring($missing, 1, number(not($calibration/commonparam:x))))}"/>
      </element>
      <element key="y">
        <value xsi:type="DoubleValue"
               value="{concat(string($calibration/commonparam:y[last()]), substring($missing, 1, number(not($calibration/commonparam:y))))}"/>
      </element>
      <element key="z">
        <value xsi:type="DoubleValue"
               value="{concat(string($calibration/commonparam:z[last()]), substring($missing, 1, number(not($calibration/commonparam:z))))}"/>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
