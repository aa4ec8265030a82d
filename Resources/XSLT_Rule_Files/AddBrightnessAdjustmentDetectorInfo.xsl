<?xml version="1.0" encoding="UTF-8"?>
<!--
  Adds the detector "channelId" to the brightness-adjustment step "zId" (the
  first step of that id, as it is read), after its last detector, as the
  generator writes a new one: voltage, offset and gain 0. Without that step
  a new one is added after the last step of the first phase adjustment,
  holding the id, the relative coordinate the generator keys it by (the
  integer value of the id, 0 when it is none) and the detector. A detector
  the step already has, no step id or no channel id, or no phase adjustment,
  changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:lsmparam="http://www.vordal.org/zem/model/lsmparam"
    exclude-result-prefixes="external commonimage lsmparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments ("" when not given): a
       string variable holding an answer of the writer can take the number
       of an earlier answer. -->
  <xsl:variable name="zId">
    <xsl:if test="external:GetAdditionalInformation_writer('zId', '0', '0')"><xsl:value-of select="external:GetAdditionalInformation_writer('zId', '0', '0')"/></xsl:if>
  </xsl:variable>
  <xsl:variable name="channelId">
    <xsl:if test="external:GetAdditionalInformation_writer('channelId', '0', '0')"><xsl:value-of select="external:GetAdditionalInformation_writer('channelId', '0', '0')"/></xsl:if>
  </xsl:variable>
  <xsl:variable name="phase"
      select="((//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:brightnessAdjustmentParam/lsmparam:phaseBrightnessAdjustment)[1][$zId != '' and $channelId != '']"/>
  <xsl:variable name="existing"
      select="((//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:brightnessAdjustmentParam/lsmparam:phaseBrightnessAdjustment/lsmparam:zBrightnessAdjustment[string(lsmparam:id[last()]) = $zId])[1]"/>
  <xsl:variable name="step" select="$existing[$phase][not(lsmparam:pmtParam[@detectorId = $channelId])]"/>
  <xsl:variable name="newStep" select="$phase[not($existing)]"/>

  <xsl:template match="lsmparam:zBrightnessAdjustment">
    <xsl:choose>
      <xsl:when test="count(. | $step) = count($step)">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="'|id|relativeCoordinate|pmtParam|'"/>
          <xsl:with-param name="new">
            <xsl:call-template name="new-detector"/>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="lsmparam:phaseBrightnessAdjustment">
    <xsl:choose>
      <xsl:when test="count(. | $newStep) = count($newStep)">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="'|zBrightnessAdjustment|'"/>
          <xsl:with-param name="new">
            <lsmparam:zBrightnessAdjustment>
              <lsmparam:id><xsl:value-of select="$zId"/></lsmparam:id>
              <lsmparam:relativeCoordinate>
                <xsl:choose>
                  <xsl:when test="number($zId) &gt;= 0"><xsl:value-of select="floor(number($zId))"/></xsl:when>
                  <xsl:when test="number($zId) &lt; 0"><xsl:value-of select="ceiling(number($zId))"/></xsl:when>
                  <xsl:otherwise>0</xsl:otherwise>
                </xsl:choose>
              </lsmparam:relativeCoordinate>
              <xsl:call-template name="new-detector"/>
            </lsmparam:zBrightnessAdjustment>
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

  <xsl:template name="new-detector">
    <lsmparam:pmtParam detectorId="{$channelId}">
      <lsmparam:voltage>0</lsmparam:voltage>
      <lsmparam:offset>0</lsmparam:offset>
      <lsmparam:gain>0</lsmparam:gain>
    </lsmparam:pmtParam>
  </xsl:template>
</xsl:stylesheet>
