<?xml version="1.0" encoding="UTF-8"?>
<!--
  The element channels of the reference channel "channelId" (its final
  "_ref" dropped), each with "_ref", in channel order; a channel without
  element channels gives the requested id. None for an unknown channel.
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
    <xsl:variable name="channel" select="$channels[@id = $channelId][last()]"/>
    <Result>
      <element key="id">
        <xsl:for-each select="$channel/commonphase:elementChannel[@id]">
          <xsl:sort data-type="number" select="number(concat('0', string(@order)))"/>
          <value xsi:type="StringValue" value="{concat(@id, '_ref')}"/>
        </xsl:for-each>
        <xsl:if test="$channel and not($channel/commonphase:elementChannel[@id])">
          <value xsi:type="StringValue" value="{$requested}"/>
        </xsl:if>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
