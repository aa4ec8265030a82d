<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets the reference image size ("size": the point's x as "base:width", its
  y as "base:height"), run over each channel document and image definition
  of the reference-image information: every image definition changes, a
  missing width or height inserted where the generator writes it. Channel
  documents hold no size; other names change nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:base="http://www.vordal.org/zem/model/base"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    exclude-result-prefixes="external base commonphase commonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>
  <!-- What the writer answers for an entry it does not have. -->
  <xsl:variable name="absent" select="string(external:GetAdditionalInformation_writer('', '0', '0'))"/>
  <!-- The channel id as the documents store it: without a final "_ref";
       "" when the request names none. -->
  <xsl:variable name="given" select="string(external:GetAdditionalInformation_writer('channelId', '0', '0'))"/>
  <xsl:variable name="requested" select="substring($given, 1, string-length($given) * number($given != $absent))"/>
  <xsl:variable name="channelId"
      select="substring($requested, 1, string-length($requested) - 4 * number(substring($requested, string-length($requested) - 3) = '_ref'))"/>

  <!-- The builder's order of a channel document's children (a laser
       scanning channel writes name, element channels, length, pixel unit
       and device name; a camera channel no name, then offset, device name,
       image type, depth, bit count and colour type) and of an image
       definition's. -->
  <xsl:variable name="channelOrder"
      select="'|name|elementChannel|length|pixelUnit|offset|deviceName|imageType|depth|bitCount|colorType|compression|'"/>
  <xsl:variable name="definitionOrder" select="'|colorType|width|height|depth|bitCounts|imageType|'"/>

  <xsl:variable name="width" select="string(external:GetAdditionalInformation_writer('propertyValue', 'x', '0'))"/>
  <xsl:variable name="height" select="string(external:GetAdditionalInformation_writer('propertyValue', 'y', '0'))"/>

  <xsl:template match="/base:imageDefinition">
    <xsl:choose>
      <xsl:when test="$name = 'size' and $count &gt;= 1">
        <xsl:variable name="widths" select="base:width"/>
        <xsl:variable name="heights" select="base:height"/>
        <xsl:variable name="beforeWidth" select="*[contains('|height|depth|bitCounts|imageType|', concat('|', local-name(), '|'))][1]"/>
        <xsl:variable name="beforeHeight" select="*[contains('|depth|bitCounts|imageType|', concat('|', local-name(), '|'))][1]"/>
        <xsl:copy>
          <xsl:apply-templates select="@*"/>
          <xsl:for-each select="node()">
            <xsl:if test="not($widths) and count(. | $beforeWidth) = count($beforeWidth)">
              <base:width><xsl:value-of select="$width"/></base:width>
            </xsl:if>
            <xsl:if test="not($heights) and count(. | $beforeHeight) = count($beforeHeight)">
              <base:height><xsl:value-of select="$height"/></base:height>
            </xsl:if>
            <xsl:choose>
              <xsl:when test="count(. | $widths) = count($widths)">
                <base:width><xsl:value-of select="$width"/></base:width>
              </xsl:when>
              <xsl:when test="count(. | $heights) = count($heights)">
                <base:height><xsl:value-of select="$height"/></base:height>
              </xsl:when>
              <xsl:otherwise>
                <xsl:apply-templates select="."/>
              </xsl:otherwise>
            </xsl:choose>
          </xsl:for-each>
          <xsl:if test="not($widths) and not($beforeWidth)">
            <base:width><xsl:value-of select="$width"/></base:width>
          </xsl:if>
          <xsl:if test="not($heights) and not($beforeHeight)">
            <base:height><xsl:value-of select="$height"/></base:height>
          </xsl:if>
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
