<?xml version="1.0" encoding="UTF-8"?>
<!--
  The light path of the detector of the acquisition channel "channelId".
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external commonimage commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="channel"
        select="((//commonimage:acquisition)[1]//commonphase:channel[@id = $channelId])[last()]"/>
    <Result>
      <element key="startWavelength">
        <xsl:for-each select="$channel">
          <value xsi:type="DoubleValue" value="{concat(string((commonphase:startWavelength)[last()]), substring('0', 1, number(not(commonphase:startWavelength))))}"/>
        </xsl:for-each>
      </element>
      <element key="endWavelength">
        <xsl:for-each select="$channel">
          <value xsi:type="DoubleValue" value="{concat(string((commonphase:endWavelength)[last()]), substring('0', 1, number(not(commonphase:endWavelength))))}"/>
        </xsl:for-each>
      </element>
      <element key="barrierFilterName">
        <xsl:for-each select="$channel">
          <value xsi:type="StringValue" value="{string((commonphase:barrierFilterName)[last()])}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
