<?xml version="1.0" encoding="UTF-8"?>
<!--
  The detector of the channel "channelId" in the imaging parameters.
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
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
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="pmt"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:pmt[@channelId = $channelId])[last()]"/>
    <Result>
      <element key="hv">
        <xsl:for-each select="$pmt">
          <value xsi:type="DoubleValue" value="{concat(string((lsmparam:voltage)[last()]), substring('0', 1, number(not(lsmparam:voltage))))}"/>
        </xsl:for-each>
      </element>
      <element key="gain">
        <xsl:for-each select="$pmt">
          <value xsi:type="DoubleValue" value="{concat(string((lsmparam:gain)[last()]), substring('0', 1, number(not(lsmparam:gain))))}"/>
        </xsl:for-each>
      </element>
      <element key="offset">
        <xsl:for-each select="$pmt">
          <value xsi:type="DoubleValue" value="{concat(string((lsmparam:offset)[last()]), substring('0', 1, number(not(lsmparam:offset))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
