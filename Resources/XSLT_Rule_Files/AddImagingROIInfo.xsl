<?xml version="1.0" encoding="UTF-8"?>
<!--
  Adds the imaging region "roiId" to the first image information, after its
  last region (without one, after its phase and axes), as the generator
  writes a new region: a multipoint region of the one point (0, 0), typed
  for a camera when the acquire device is "Camera". Its order factor is one
  more than the highest one in the section. An id a region already has (its
  text, or the same number), or no id, changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:marker="http://www.vordal.org/zem/model/marker"
    xmlns:roi="http://www.vordal.org/zem/model/roi"
    exclude-result-prefixes="xsi external commonimage marker roi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments ("" when not given): a
       string variable holding an answer of the writer can take the number
       of an earlier answer. -->
  <xsl:variable name="roiId">
    <xsl:if test="external:GetAdditionalInformation_writer('roiId', '0', '0')"><xsl:value-of select="external:GetAdditionalInformation_writer('roiId', '0', '0')"/></xsl:if>
  </xsl:variable>
  <xsl:variable name="imageInfo" select="(//commonimage:imageInfo)[1]"/>
  <xsl:variable name="camera" select="string($imageInfo/commonimage:acquireDevice[last()]) = 'Camera'"/>
  <xsl:variable name="target"
      select="$imageInfo[$roiId != ''][not(commonimage:region[@id = $roiId or number(@id) = number($roiId)])]"/>
  <xsl:variable name="orderFactor">
    <xsl:for-each select="//roi:orderFactor[number(.) = number(.)]">
      <xsl:sort select="number(.)" data-type="number" order="descending"/>
      <xsl:if test="position() = 1"><xsl:value-of select="number(.) + 1"/></xsl:if>
    </xsl:for-each>
  </xsl:variable>

  <xsl:template match="commonimage:imageInfo">
    <xsl:choose>
      <xsl:when test="count(. | $target) = count($target)">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="'|phase|axis|region|'"/>
          <xsl:with-param name="new">
            <xsl:call-template name="new-region">
              <xsl:with-param name="element" select="'commonimage:region'"/>
            </xsl:call-template>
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

  <!-- A new imaging region named $element: the multipoint region of the
       point (0, 0) with zero pans, zoom and Z position. -->
  <xsl:template name="new-region">
    <xsl:param name="element"/>
    <xsl:element name="{$element}">
      <xsl:attribute name="xsi:type">
        <xsl:choose>
          <xsl:when test="$camera">roi:CameraImagingROI</xsl:when>
          <xsl:otherwise>roi:LSMImagingROI</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:attribute name="id"><xsl:value-of select="$roiId"/></xsl:attribute>
      <xsl:attribute name="name"/>
      <xsl:attribute name="objectId"/>
      <marker:regionInfo xsi:type="marker:pointRegion">
        <marker:shape>MultiPoint</marker:shape>
        <marker:coordinates x="0" y="0"/>
      </marker:regionInfo>
      <marker:coordinateSystem>XY</marker:coordinateSystem>
      <roi:roiType>MultiPointROI</roi:roiType>
      <roi:property xsi:type="roi:MultipointProperty">
        <roi:orderFactor><xsl:value-of select="concat($orderFactor, substring('1', 1, number($orderFactor = '')))"/></roi:orderFactor>
        <roi:xpan>0</roi:xpan>
        <roi:ypan>0</roi:ypan>
        <roi:zoom>0</roi:zoom>
        <roi:zPosition>0</roi:zPosition>
      </roi:property>
      <xsl:if test="not($camera)">
        <roi:transmissivity>0</roi:transmissivity>
      </xsl:if>
    </xsl:element>
  </xsl:template>
</xsl:stylesheet>
