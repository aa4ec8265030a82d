<?xml version="1.0" encoding="UTF-8"?>
<!--
  One laser ("laserId", its laser data id) of the brightness-adjustment
  step "zId".
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:lsmparam="http://www.vordal.org/zem/model/lsmparam"
    exclude-result-prefixes="external commonimage commonparam lsmparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="laserId" select="string(external:GetAdditionalInformation('laserId'))"/>
    <xsl:variable name="zId" select="string(external:GetAdditionalInformation('zId'))"/>
    <xsl:variable name="steps"
        select="(//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:brightnessAdjustmentParam/lsmparam:phaseBrightnessAdjustment/lsmparam:zBrightnessAdjustment"/>
    <xsl:variable name="step"
        select="($steps[string(lsmparam:id[last()]) = $zId])[1]"/>
    <xsl:variable name="laser"
        select="($step/lsmparam:laserParam[@laserDataId = $laserId])[last()]"/>
    <Result>
      <element key="enable">
        <xsl:for-each select="$laser">
          <value xsi:type="StringValue" value="{string((commonparam:enable)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="wavelength">
        <xsl:for-each select="$laser">
          <value xsi:type="IntValue" value="{concat(string((commonparam:wavelength)[last()]), substring('0', 1, number(not(commonparam:wavelength))))}"/>
        </xsl:for-each>
      </element>
      <element key="power">
        <xsl:for-each select="$laser">
          <value xsi:type="DoubleValue" value="{concat(string((commonparam:power)[last()]), substring('0', 1, number(not(commonparam:power))))}"/>
        </xsl:for-each>
      </element>
      <element key="transmissivity">
        <xsl:for-each select="$laser">
          <value xsi:type="DoubleValue" value="{concat(string((commonparam:transmissivity)[last()]), substring('0', 1, number(not(commonparam:transmissivity))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
