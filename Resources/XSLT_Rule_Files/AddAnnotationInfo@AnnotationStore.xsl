<?xml version="1.0" encoding="UTF-8"?>
<!--
  Adds the annotation "objectId" after the last annotation of the
  annotations element, as the generator starts a new annotation: no name,
  an empty region info and the "XY" coordinate system; its type, shape and
  points come with the edits that follow. A section without the annotations
  element gets it, and the colour bars' element after it when that is
  missing too. An object id an annotation or colour bar already has, or no
  object id, changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:annotation="http://www.vordal.org/zem/model/annotation"
    xmlns:marker="http://www.vordal.org/zem/model/marker"
    exclude-result-prefixes="external annotation">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments ("" when not given): a
       string variable holding an answer of the writer can take the number
       of an earlier answer. -->
  <xsl:variable name="objectId">
    <xsl:if test="external:GetAdditionalInformation_writer('objectId', '0', '0')"><xsl:value-of select="external:GetAdditionalInformation_writer('objectId', '0', '0')"/></xsl:if>
  </xsl:variable>
  <xsl:variable name="store" select="/*[$objectId != ''][not(//annotation:annotation[@objectId = $objectId])]"/>
  <xsl:variable name="annotations" select="$store/annotation:annotations[1]"/>

  <xsl:template match="annotation:annotations">
    <xsl:choose>
      <xsl:when test="count(. | $annotations) = count($annotations)">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="'|annotation|'"/>
          <xsl:with-param name="new">
            <xsl:call-template name="new-annotation"/>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A store without the annotations element: it goes before the colour
       bars' element, both at the end when that is missing too. -->
  <xsl:template match="/*">
    <xsl:choose>
      <xsl:when test="count(. | $store) = count($store) and not($annotations)">
        <xsl:variable name="auxiliaries" select="annotation:auxiliaries[1]"/>
        <xsl:copy>
          <xsl:apply-templates select="@*"/>
          <xsl:for-each select="node()">
            <xsl:if test="count(. | $auxiliaries) = 1 and $auxiliaries">
              <annotation:annotations><xsl:call-template name="new-annotation"/></annotation:annotations>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:for-each>
          <xsl:if test="not($auxiliaries)">
            <annotation:annotations><xsl:call-template name="new-annotation"/></annotation:annotations>
            <annotation:auxiliaries/>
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

  <xsl:template name="new-annotation">
    <annotation:annotation name="" objectId="{$objectId}">
      <marker:regionInfo/>
      <marker:coordinateSystem>XY</marker:coordinateSystem>
    </annotation:annotation>
  </xsl:template>
</xsl:stylesheet>
