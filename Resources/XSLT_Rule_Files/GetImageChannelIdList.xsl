<?xml version="1.0" encoding="UTF-8"?>
<!--
  The element channels of the image-information channel "channelId" in
  channel order (ascending "order", ties in document order); a channel
  without element channels gives its own id. None for an unknown channel.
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
        select="((//commonimage:imageInfo)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id = $channelId])[last()]"/>
    <Result>
      <element key="id">
        <xsl:for-each select="$channel/commonphase:elementChannel[@id]">
          <xsl:sort data-type="number" select="number(concat('0', string(@order)))"/>
          <value xsi:type="StringValue" value="{string(@id)}"/>
        </xsl:for-each>
        <xsl:if test="$channel and not($channel/commonphase:elementChannel[@id])">
          <value xsi:type="StringValue" value="{$channelId}"/>
        </xsl:if>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
