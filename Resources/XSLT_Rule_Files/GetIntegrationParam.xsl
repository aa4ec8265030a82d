<?xml version="1.0" encoding="UTF-8"?>
<!--
  The integration of the imaging method (line or camera integration).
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
    xmlns:cameraparam="http://www.vordal.org/zem/model/cameraparam"
    exclude-result-prefixes="external commonimage commonparam lsmparam cameraparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="integration"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:method/*[self::lsmparam:integration or self::cameraparam:integration])[last()]"/>
    <Result>
      <element key="type">
        <xsl:for-each select="$integration">
          <value xsi:type="StringValue" value="{string((commonparam:type)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="count">
        <xsl:for-each select="$integration">
          <value xsi:type="IntValue" value="{concat(string((commonparam:count)[last()]), substring('0', 1, number(not(commonparam:count))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
