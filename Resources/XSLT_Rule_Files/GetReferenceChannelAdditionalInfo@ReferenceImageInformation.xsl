<?xml version="1.0" encoding="UTF-8"?>
<!--
  The offset of the reference channel "channelId" (its final "_ref"
  dropped); a missing number reads 0. No values for an unknown channel.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:base="http://www.vordal.org/zem/model/base"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external base commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="requested" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="channelId"
        select="concat(substring($requested, 1, string-length($requested) - 4 * number(substring($requested, string-length($requested) - 3) = '_ref')), substring($requested, 1, 0))"/>
    <xsl:variable name="channels" select="document(document(/list/entry/@name)/list/entry/@name)/*[@id][not(self::base:imageDefinition)]"/>
    <xsl:variable name="offset" select="$channels[@id = $channelId][last()]/commonphase:offset[last()]"/>
    <xsl:variable name="found" select="boolean($channels[@id = $channelId])"/>
    <Result>
      <element key="offsetX">
        <xsl:if test="$found">
          <value xsi:type="IntValue" value="{concat(string($offset/@x), substring('0', 1, number(not($offset/@x))))}"/>
        </xsl:if>
      </element>
      <element key="offsetY">
        <xsl:if test="$found">
          <value xsi:type="IntValue" value="{concat(string($offset/@y), substring('0', 1, number(not($offset/@y))))}"/>
        </xsl:if>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
