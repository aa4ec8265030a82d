<?xml version="1.0" encoding="UTF-8"?>
<!--
  Adds the overlay item "objectId" to one layer (the top layer exactly when
  the request parameter "layer" is "TOP", else the middle layer), after the
  last item of that layer (top-layer items before all middle-layer items),
  as the generator writes a new item: an empty id, no font name, style or
  overlay type, size and width 0, black text and line colours, no filled
  background. An object id an item of that layer already has, or no object
  id, changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:overlay="http://www.vordal.org/zem/model/overlay"
    exclude-result-prefixes="external overlay">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments ("" when not given): a
       string variable holding an answer of the writer can take the number
       of an earlier answer. -->
  <xsl:variable name="objectId">
    <xsl:if test="external:GetAdditionalInformation_writer('objectId', '0', '0')"><xsl:value-of select="external:GetAdditionalInformation_writer('objectId', '0', '0')"/></xsl:if>
  </xsl:variable>
  <xsl:variable name="layer"><xsl:value-of select="external:GetAdditionalInformation_writer('layer', '0', '0')"/></xsl:variable>
  <xsl:variable name="top" select="string($layer) = 'TOP'"/>
  <xsl:variable name="contents"
      select="/*[$objectId != ''][not((overlay:topLayer[$top] | overlay:middleLayer[not($top)])[string(overlay:objectId[last()]) = $objectId])]"/>

  <xsl:template match="/*">
    <xsl:choose>
      <xsl:when test="count(. | $contents) = count($contents) and $top">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="'|topLayer|'"/>
          <xsl:with-param name="new">
            <overlay:topLayer id=""><xsl:call-template name="new-item"/></overlay:topLayer>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $contents) = count($contents)">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="'|topLayer|middleLayer|'"/>
          <xsl:with-param name="new">
            <overlay:middleLayer id=""><xsl:call-template name="new-item"/></overlay:middleLayer>
          </xsl:with-param>
        </xsl:call-template>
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

  <!-- The context element with $new right after its last child named in
       $earlier (local names, as "|a|b|"), else as its first child. -->
  <xsl:template name="insert-child">
    <xsl:param name="earlier"/>
    <xsl:param name="new"/>
    <xsl:variable name="before" select="*[contains($earlier, concat('|', local-name(), '|'))][last()]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:if test="not($before)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
      <xsl:for-each select="node()">
        <xsl:apply-templates select="."/>
        <xsl:if test="$before and count(. | $before) = 1">
          <xsl:copy-of select="$new"/>
        </xsl:if>
      </xsl:for-each>
    </xsl:copy>
  </xsl:template>

  <!-- The children of a new item. -->
  <xsl:template name="new-item">
    <overlay:objectId><xsl:value-of select="$objectId"/></overlay:objectId>
    <overlay:textAttribute>
      <overlay:size>0</overlay:size>
      <overlay:color red="0" green="0" blue="0"/>
      <overlay:fillBackground>false</overlay:fillBackground>
    </overlay:textAttribute>
    <overlay:lineAttribute>
      <overlay:color red="0" green="0" blue="0"/>
      <overlay:width>0</overlay:width>
    </overlay:lineAttribute>
  </xsl:template>
</xsl:stylesheet>
