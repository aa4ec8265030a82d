<?xml version="1.0" encoding="UTF-8"?>
<!--
  The Z position of the brightness-adjustment step whose id is the request
  parameter "zId"; no value for an unknown step.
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
    <xsl:variable name="zId" select="string(external:GetAdditionalInformation('zId'))"/>
    <xsl:variable name="steps"
        select="(//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:brightnessAdjustmentParam/lsmparam:phaseBrightnessAdjustment/lsmparam:zBrightnessAdjustment"/>
    <xsl:variable name="step"
        select="($steps[string(lsmparam:id[last()]) = $zId])[1]"/>
    <Result>
      <element key="z">
        <xsl:for-each select="$step">
          <value xsi:type="DoubleValue" value="{concat(string((lsmparam:relativeCoordinate)[last()]), substring('0', 1, number(not(lsmparam:relativeCoordinate))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
