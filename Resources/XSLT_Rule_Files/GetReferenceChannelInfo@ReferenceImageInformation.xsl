<?xml version="1.0" encoding="UTF-8"?>
<!--
  The reference channel "channelId" (its final "_ref" dropped): its channel
  document and the image definition listed right after it, whose values
  replace the channel's own. The format is always "RAW", "GlayScale" reads
  "GRAYSCALE", a missing compression "NONE", a missing image type
  "INTENSITY", an order of 0 reads 1, a missing number 0. No values for an
  unknown channel.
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
    <xsl:variable name="entry"
        select="document(/list/entry/@name)/list/entry[document(@name)/*[not(self::base:imageDefinition)]/@id = $channelId][last()]"/>
    <xsl:variable name="channel" select="document($entry/@name)/*"/>
    <xsl:variable name="definition"
        select="document($entry/following-sibling::entry[1]/@name)/base:imageDefinition"/>
    <xsl:variable name="color">
      <xsl:choose>
        <xsl:when test="$definition/base:colorType"><xsl:value-of select="string($definition/base:colorType[last()])"/></xsl:when>
        <xsl:when test="$channel/commonphase:colorType"><xsl:value-of select="string($channel/commonphase:colorType[last()])"/></xsl:when>
        <xsl:otherwise></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="imageType">
      <xsl:choose>
        <xsl:when test="$definition/base:imageType"><xsl:value-of select="string($definition/base:imageType[last()])"/></xsl:when>
        <xsl:when test="$channel/commonphase:imageType"><xsl:value-of select="string($channel/commonphase:imageType[last()])"/></xsl:when>
        <xsl:otherwise></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="depth">
      <xsl:choose>
        <xsl:when test="$definition/base:depth"><xsl:value-of select="string($definition/base:depth[last()])"/></xsl:when>
        <xsl:when test="$channel/commonphase:depth"><xsl:value-of select="string($channel/commonphase:depth[last()])"/></xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="bitCount">
      <xsl:choose>
        <xsl:when test="$definition/base:bitCounts"><xsl:value-of select="string($definition/base:bitCounts[last()])"/></xsl:when>
        <xsl:when test="$channel/commonphase:bitCount"><xsl:value-of select="string($channel/commonphase:bitCount[last()])"/></xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <Result>
      <element key="name">
        <xsl:if test="$channel">
          <value xsi:type="StringValue" value="{string(($channel/commonphase:name)[last()])}"/>
        </xsl:if>
      </element>
      <element key="depth">
        <xsl:if test="$channel">
          <value xsi:type="IntValue" value="{$depth}"/>
        </xsl:if>
      </element>
      <element key="bitCount">
        <xsl:if test="$channel">
          <value xsi:type="IntValue" value="{$bitCount}"/>
        </xsl:if>
      </element>
      <element key="format">
        <xsl:if test="$channel">
          <value xsi:type="StringValue" value="{'RAW'}"/>
        </xsl:if>
      </element>
      <element key="compression">
        <xsl:if test="$channel">
          <value xsi:type="StringValue" value="{concat(string($channel/commonphase:compression[last()]), substring('NONE', 1, 4 * number(not($channel/commonphase:compression))))}"/>
        </xsl:if>
      </element>
      <element key="colorSpace">
        <xsl:if test="$channel">
          <value xsi:type="StringValue" value="{concat(substring($color, 1, string-length($color) * number($color != 'GlayScale')), substring('GRAYSCALE', 1, 9 * number($color = 'GlayScale')))}"/>
        </xsl:if>
      </element>
      <element key="imageType">
        <xsl:if test="$channel">
          <value xsi:type="StringValue" value="{concat($imageType, substring('INTENSITY', 1, 9 * number($imageType = '')))}"/>
        </xsl:if>
      </element>
      <element key="parent">
        <xsl:if test="$channel">
          <value xsi:type="StringValue" value="{''}"/>
        </xsl:if>
      </element>
      <element key="order">
        <xsl:if test="$channel">
          <value xsi:type="IntValue" value="{number(concat('0', string($channel/@order))) + number(number(concat('0', string($channel/@order))) = 0)}"/>
        </xsl:if>
      </element>
      <element key="deviceName">
        <xsl:if test="$channel">
          <value xsi:type="StringValue" value="{string($channel/commonphase:deviceName[last()])}"/>
        </xsl:if>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
