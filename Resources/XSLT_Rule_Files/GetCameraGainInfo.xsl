<?xml version="1.0" encoding="UTF-8"?>
<!--
  The gains of the camera channel "channelId", from its imaging settings.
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
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="channel"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/cameraparam:channelParam[@id = $channelId])[last()]"/>
    <xsl:variable name="imaging"
        select="($channel/cameraparam:imaging)[last()]"/>
    <Result>
      <element key="gainUnitType">
        <xsl:for-each select="$imaging">
          <value xsi:type="StringValue" value="{string((cameraparam:gainUnitType)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="emGain">
        <xsl:for-each select="$imaging">
          <value xsi:type="IntValue" value="{concat(string((cameraparam:emGain)[last()]), substring('0', 1, number(not(cameraparam:emGain))))}"/>
        </xsl:for-each>
      </element>
      <element key="gain">
        <xsl:for-each select="$imaging">
          <value xsi:type="DoubleValue" value="{concat(string((cameraparam:gain)[last()]), substring('0', 1, number(not(cameraparam:gain))))}"/>
        </xsl:for-each>
      </element>
      <element key="offset">
        <xsl:for-each select="$imaging">
          <value xsi:type="IntValue" value="{concat(string((cameraparam:offset)[last()]), substring('0', 1, number(not(cameraparam:offset))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
