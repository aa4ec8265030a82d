<?xml version="1.0" encoding="UTF-8"?>
<!--
  The HDR settings of the camera.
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
    <xsl:variable name="hdr"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/root:productData/trmCameraparam:ccdHdr)[last()]"/>
    <Result>
      <element key="ImageTrimmingSizeX">
        <xsl:for-each select="$hdr">
          <value xsi:type="IntValue" value="{concat(string((trmCameraparam:imageTrimmingSizeX)[last()]), substring('0', 1, number(not(trmCameraparam:imageTrimmingSizeX))))}"/>
        </xsl:for-each>
      </element>
      <element key="ImageTrimmingSizeY">
        <xsl:for-each select="$hdr">
          <value xsi:type="IntValue" value="{concat(string((trmCameraparam:imageTrimmingSizeY)[last()]), substring('0', 1, number(not(trmCameraparam:imageTrimmingSizeY))))}"/>
        </xsl:for-each>
      </element>
      <element key="HDRCorrectionType">
        <xsl:for-each select="$hdr">
          <value xsi:type="StringValue" value="{string((trmCameraparam:hdrCorrectionType)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="HDRMode">
        <xsl:for-each select="$hdr">
          <value xsi:type="StringValue" value="{string((trmCameraparam:hdrMode)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="HDRLedLevel">
        <xsl:for-each select="$hdr">
          <value xsi:type="DoubleValue" value="{concat(string((trmCameraparam:colorLedLevel)[last()]), substring('0', 1, number(not(trmCameraparam:colorLedLevel))))}"/>
        </xsl:for-each>
      </element>
      <element key="HDRBrightnessLevel">
        <xsl:for-each select="$hdr">
          <value xsi:type="DoubleValue" value="{concat(string((trmCameraparam:hdrBrightnessLevel)[last()]), substring('0', 1, number(not(trmCameraparam:hdrBrightnessLevel))))}"/>
        </xsl:for-each>
      </element>
      <element key="HDRTextureLevel">
        <xsl:for-each select="$hdr">
          <value xsi:type="DoubleValue" value="{concat(string((trmCameraparam:hdrTextureLevel)[last()]), substring('0', 1, number(not(trmCameraparam:hdrTextureLevel))))}"/>
        </xsl:for-each>
      </element>
      <element key="HDRContrastLevel">
        <xsl:for-each select="$hdr">
          <value xsi:type="DoubleValue" value="{concat(string((trmCameraparam:hdrContrastLevel)[last()]), substring('0', 1, number(not(trmCameraparam:hdrContrastLevel))))}"/>
        </xsl:for-each>
      </element>
      <element key="HDRSaturationLevel">
        <xsl:for-each select="$hdr">
          <value xsi:type="DoubleValue" value="{concat(string((trmCameraparam:hdrSaturationLevel)[last()]), substring('0', 1, number(not(trmCameraparam:hdrSaturationLevel))))}"/>
        </xsl:for-each>
      </element>
      <element key="HDRMeanBase">
        <xsl:for-each select="$hdr">
          <value xsi:type="DoubleValue" value="{concat(string((trmCameraparam:hdrMeanBase)[last()]), substring('0', 1, number(not(trmCameraparam:hdrMeanBase))))}"/>
        </xsl:for-each>
      </element>
      <element key="HDRUpperLimit">
        <xsl:for-each select="$hdr">
          <value xsi:type="IntValue" value="{concat(string((trmCameraparam:hdrUpperLimit)[last()]), substring('0', 1, number(not(trmCameraparam:hdrUpperLimit))))}"/>
        </xsl:for-each>
      </element>
      <element key="HDRLowerLimit">
        <xsl:for-each select="$hdr">
          <value xsi:type="IntValue" value="{concat(string((trmCameraparam:hdrLowerLimit)[last()]), substring('0', 1, number(not(trmCameraparam:hdrLowerLimit))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
