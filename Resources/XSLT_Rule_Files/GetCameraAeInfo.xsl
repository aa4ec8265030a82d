<?xml version="1.0" encoding="UTF-8"?>
<!--
  The exposure settings of the camera channel "channelId": the camera's
  exposure mode, the automatic exposure and the manual exposure time;
  "sflMode" is "false" only for a stored "false" or none.
  Every key is answered whenever the channel exists; a missing number
  reads 0, a missing text "". No values for another channel.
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
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="channel"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/cameraparam:channelParam[@id = $channelId])[last()]"/>
    <xsl:variable name="exposure"
        select="$channel/cameraparam:exposure"/>
    <xsl:variable name="auto"
        select="($exposure/cameraparam:autoExposure)[last()]"/>
    <xsl:variable name="mode"
        select="(//commonimage:acquisition)[1]/commonimage:imagingParam/cameraparam:exposureMode/cameraparam:mode"/>
    <Result>
      <element key="exposureMode">
        <xsl:for-each select="$channel">
          <value xsi:type="StringValue" value="{string(($mode)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="locked">
        <xsl:for-each select="$channel">
          <value xsi:type="StringValue" value="{string(($auto/@locked)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="autoExposureType">
        <xsl:for-each select="$channel">
          <value xsi:type="StringValue" value="{string(($auto/cameraparam:autoExposureType)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="targetValue">
        <xsl:for-each select="$channel">
          <value xsi:type="IntValue" value="{concat(string(($auto/cameraparam:targetValue)[last()]), substring('0', 1, number(not($auto/cameraparam:targetValue))))}"/>
        </xsl:for-each>
      </element>
      <element key="maxExposureTime">
        <xsl:for-each select="$channel">
          <value xsi:type="DoubleValue" value="{concat(string(($auto/cameraparam:maxExposureTime)[last()]), substring('0', 1, number(not($auto/cameraparam:maxExposureTime))))}"/>
        </xsl:for-each>
      </element>
      <element key="spotSize">
        <xsl:for-each select="$channel">
          <value xsi:type="DoubleValue" value="{concat(string(($auto/cameraparam:spotSize)[last()]), substring('0', 1, number(not($auto/cameraparam:spotSize))))}"/>
        </xsl:for-each>
      </element>
      <element key="exposureAdjustment">
        <xsl:for-each select="$channel">
          <value xsi:type="IntValue" value="{concat(string(($auto/cameraparam:exposureAdjustment)[last()]), substring('0', 1, number(not($auto/cameraparam:exposureAdjustment))))}"/>
        </xsl:for-each>
      </element>
      <element key="sflMode">
        <xsl:for-each select="$channel">
          <xsl:variable name="sfl" select="($auto/cameraparam:sflMode)[last()]"/>
          <xsl:choose>
            <xsl:when test="not($sfl) or string($sfl) = 'false'">
              <value xsi:type="StringValue" value="false"/>
            </xsl:when>
            <xsl:otherwise><value xsi:type="StringValue" value="true"/></xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
      </element>
      <element key="manualExposureTime">
        <xsl:for-each select="$channel">
          <value xsi:type="DoubleValue" value="{concat(string(($exposure/cameraparam:manualExposure/cameraparam:exposureTime)[last()]), substring('0', 1, number(not($exposure/cameraparam:manualExposure/cameraparam:exposureTime))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
