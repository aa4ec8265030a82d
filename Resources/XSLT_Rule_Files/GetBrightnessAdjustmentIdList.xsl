<?xml version="1.0" encoding="UTF-8"?>
<!--
  The ids of the Z steps of the brightness adjustment, in document order.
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
    <xsl:variable name="steps"
        select="(//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:brightnessAdjustmentParam/lsmparam:phaseBrightnessAdjustment/lsmparam:zBrightnessAdjustment"/>
    <Result>
      <element key="id">
        <xsl:for-each select="$steps/lsmparam:id[last()]">
          <value xsi:type="StringValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
