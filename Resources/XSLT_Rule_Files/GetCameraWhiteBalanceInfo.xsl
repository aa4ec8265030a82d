<?xml version="1.0" encoding="UTF-8"?>
<!--
  The camera's white balance: the automatic setting as stored and the
  manual gains.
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
    <xsl:variable name="balance"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/cameraparam:whiteBalance)[last()]"/>
    <Result>
      <element key="auto">
        <xsl:for-each select="$balance">
          <value xsi:type="StringValue" value="{string((cameraparam:autoWhiteBalance/cameraparam:enable)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="redGain">
        <xsl:for-each select="$balance">
          <value xsi:type="DoubleValue" value="{concat(string((cameraparam:manualWhiteBalance/cameraparam:redGain)[last()]), substring('0', 1, number(not(cameraparam:manualWhiteBalance/cameraparam:redGain))))}"/>
        </xsl:for-each>
      </element>
      <element key="blueGain">
        <xsl:for-each select="$balance">
          <value xsi:type="DoubleValue" value="{concat(string((cameraparam:manualWhiteBalance/cameraparam:blueGain)[last()]), substring('0', 1, number(not(cameraparam:manualWhiteBalance/cameraparam:blueGain))))}"/>
        </xsl:for-each>
      </element>
      <element key="greenGain">
        <xsl:for-each select="$balance">
          <value xsi:type="DoubleValue" value="{concat(string((cameraparam:manualWhiteBalance/cameraparam:greenGain)[last()]), substring('0', 1, number(not(cameraparam:manualWhiteBalance/cameraparam:greenGain))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
