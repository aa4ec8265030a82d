<?xml version="1.0" encoding="UTF-8"?>
<!--
  The image-information channel "channelId" or one of its element channels.
  A channel takes depth, bit count, colour space and image type from its
  image definition, order (when its own is missing or 0) and device name
  from the acquisition channel of its id; an element channel takes them
  from its own children and names its channel as parent. The format is
  always "RAW", "GlayScale" reads "GRAYSCALE", a missing compression
  "NONE", a missing image type "INTENSITY", a missing number 0. The dye
  name is the dyeing method name of the channel's experiment entry, ""
  when there is none. No values for an unknown channel.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external commonimage commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template name="number">
    <xsl:param name="of"/>
    <xsl:value-of select="concat(string($of[last()]), substring('0', 1, number(not($of))))"/>
  </xsl:template>

  <xsl:template name="value">
    <xsl:param name="found"/>
    <xsl:param name="type"/>
    <xsl:param name="text"/>
    <xsl:if test="$found">
      <value xsi:type="{$type}" value="{$text}"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="channels"
        select="(//commonimage:imageInfo)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id]"/>
    <xsl:variable name="top" select="$channels[@id = $channelId][last()]"/>
    <xsl:variable name="element"
        select="$channels[not($top)]/commonphase:elementChannel[@id = $channelId][last()]"/>
    <xsl:variable name="found" select="boolean($top | $element)"/>
    <xsl:variable name="definition" select="$top/commonphase:imageDefinition"/>
    <xsl:variable name="acquired"
        select="(//commonimage:acquisition)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id][@id = $channelId][$top]"/>
    <xsl:variable name="color"
        select="string(($definition/commonphase:colorType | $element/commonphase:elementType)[last()])"/>
    <xsl:variable name="imageType" select="($definition/commonphase:imageType | $element/commonphase:imageType)[last()]"/>
    <xsl:variable name="compression" select="$top/commonphase:compression[last()]"/>
    <xsl:variable name="dye"
        select="(//commonphase:channel[@id = $channelId]/*[local-name() = 'productData']//*[name() = 'qdMetainfo:dyeingMethodName' or name() = 'qdCommonphase:dyeingMethodName'])[1]"/>
    <Result>
      <element key="name">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'StringValue'"/>
          <xsl:with-param name="text" select="string(($top/commonphase:name | $element/commonphase:name)[last()])"/>
        </xsl:call-template>
      </element>
      <element key="depth">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'IntValue'"/>
          <xsl:with-param name="text">
            <xsl:call-template name="number">
              <xsl:with-param name="of" select="$definition/commonphase:depth | $element/commonphase:depth"/>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
      </element>
      <element key="bitCount">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'IntValue'"/>
          <xsl:with-param name="text">
            <xsl:call-template name="number">
              <xsl:with-param name="of" select="$definition/commonphase:bitCounts | $element/commonphase:bitCount"/>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
      </element>
      <element key="format">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'StringValue'"/>
          <xsl:with-param name="text" select="'RAW'"/>
        </xsl:call-template>
      </element>
      <element key="compression">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'StringValue'"/>
          <xsl:with-param name="text" select="concat(string($compression), substring('NONE', 1, 4 * number(not($compression))))"/>
        </xsl:call-template>
      </element>
      <element key="colorSpace">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'StringValue'"/>
          <xsl:with-param name="text"
              select="concat(substring($color, 1, string-length($color) * number($color != 'GlayScale')), substring('GRAYSCALE', 1, 9 * number($color = 'GlayScale')))"/>
        </xsl:call-template>
      </element>
      <element key="parent">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'StringValue'"/>
          <xsl:with-param name="text" select="string($element/../@id)"/>
        </xsl:call-template>
      </element>
      <element key="imageType">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'StringValue'"/>
          <xsl:with-param name="text" select="concat(string($imageType), substring('INTENSITY', 1, 9 * number(not($imageType))))"/>
        </xsl:call-template>
      </element>
      <element key="order">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'IntValue'"/>
          <xsl:with-param name="text"
              select="number(concat('0', string(($top/@order[number(.) != 0] | $acquired/@order | $element/@order)[1])))"/>
        </xsl:call-template>
      </element>
      <element key="deviceName">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'StringValue'"/>
          <xsl:with-param name="text" select="string($acquired/commonphase:deviceName[last()])"/>
        </xsl:call-template>
      </element>
      <element key="dyeName">
        <xsl:call-template name="value">
          <xsl:with-param name="found" select="$found"/>
          <xsl:with-param name="type" select="'StringValue'"/>
          <xsl:with-param name="text" select="string($dye)"/>
        </xsl:call-template>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
