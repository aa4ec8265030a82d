<?xml version="1.0" encoding="UTF-8"?>
<!--
  Adds the image channel "channelId" as the last channel of the group of
  the first image information's phase (without a phase, as the last child
  of the image information), as the generator adds a channel to a stored
  section: order 1, a one-blank name and laser data id, zero lengths, the
  units "MICRO_METER", compression "NONE" and an image definition of depth
  and bit counts 0, colour type "GlayScale" and image type "INTENSITY". An
  id an image channel already has, no id, or a phase without a group,
  changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    xmlns:root="http://www.vordal.org/zem/model/root"
    exclude-result-prefixes="external commonimage commonparam commonphase root">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments ("" when not given): a
       string variable holding an answer of the writer can take the number
       of an earlier answer. -->
  <xsl:variable name="channelId">
    <xsl:if test="external:GetAdditionalInformation_writer('channelId', '0', '0')"><xsl:value-of select="external:GetAdditionalInformation_writer('channelId', '0', '0')"/></xsl:if>
  </xsl:variable>
  <xsl:variable name="imageInfo"
      select="(//commonimage:imageInfo)[1][$channelId != ''][not(commonimage:phase/commonphase:group/commonphase:channel[@id = $channelId])]"/>
  <xsl:variable name="group" select="$imageInfo/commonimage:phase[1]/commonphase:group[1]"/>
  <xsl:variable name="parent" select="$group | $imageInfo[not(commonimage:phase)]"/>

  <xsl:template match="commonphase:group | commonimage:imageInfo">
    <xsl:choose>
      <xsl:when test="count(. | $parent) = count($parent)">
        <xsl:copy>
          <xsl:apply-templates select="@*|node()"/>
          <commonphase:channel id="{$channelId}" order="1">
            <root:productData/>
            <commonphase:name><xsl:text> </xsl:text></commonphase:name>
            <commonphase:length>
              <commonparam:x>0</commonparam:x>
              <commonparam:y>0</commonparam:y>
              <commonparam:z>0</commonparam:z>
            </commonphase:length>
            <commonphase:pixelUnit>
              <commonphase:x>MICRO_METER</commonphase:x>
              <commonphase:y>MICRO_METER</commonphase:y>
              <commonphase:z>MICRO_METER</commonphase:z>
            </commonphase:pixelUnit>
            <commonphase:compression>NONE</commonphase:compression>
            <commonphase:imageDefinition>
              <commonphase:depth>0</commonphase:depth>
              <commonphase:bitCounts>0</commonphase:bitCounts>
              <commonphase:colorType>GlayScale</commonphase:colorType>
              <commonphase:imageType>INTENSITY</commonphase:imageType>
            </commonphase:imageDefinition>
            <commonphase:laserDataId><xsl:text> </xsl:text></commonphase:laserDataId>
          </commonphase:channel>
        </xsl:copy>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
