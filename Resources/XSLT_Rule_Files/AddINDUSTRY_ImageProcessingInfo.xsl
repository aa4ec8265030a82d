<?xml version="1.0" encoding="UTF-8"?>
<!--
  Adds the image-processing history entry "id" after the last entry of the
  first histories element, as the generator writes a new entry: no name,
  order 0, no keys or values. Without the histories element (or the product
  data that holds it) they are made as the generator places them in the
  first processing element. An id an entry already has, or no id, changes
  nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:trmprocessingHistory="http://www.vordal.org/zem/model/trmprocessingHistory"
    exclude-result-prefixes="external commonimage trmprocessingHistory">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments ("" when not given): a
       string variable holding an answer of the writer can take the number
       of an earlier answer. -->
  <xsl:variable name="id">
    <xsl:if test="external:GetAdditionalInformation_writer('id', '0', '0')"><xsl:value-of select="external:GetAdditionalInformation_writer('id', '0', '0')"/></xsl:if>
  </xsl:variable>
  <xsl:variable name="add"
      select="$id != '' and not(//commonimage:processing/commonimage:productData/commonimage:trmprocessingHistories/trmprocessingHistory:trmprocessingHistory[@id = $id])"/>
  <xsl:variable name="histories"
      select="(//commonimage:processing/commonimage:productData/commonimage:trmprocessingHistories)[1][$add]"/>
  <xsl:variable name="productData"
      select="(//commonimage:processing/commonimage:productData)[1][$add][not($histories)]"/>
  <xsl:variable name="processing"
      select="(//commonimage:processing)[1][$add][not($histories or $productData)]"/>

  <xsl:template match="commonimage:trmprocessingHistories">
    <xsl:choose>
      <xsl:when test="count(. | $histories) = count($histories)">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="'|trmprocessingHistory|'"/>
          <xsl:with-param name="new">
            <xsl:call-template name="new-entry"/>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="commonimage:productData">
    <xsl:choose>
      <xsl:when test="count(. | $productData) = count($productData)">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="''"/>
          <xsl:with-param name="new">
            <commonimage:trmprocessingHistories><xsl:call-template name="new-entry"/></commonimage:trmprocessingHistories>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="commonimage:processing">
    <xsl:choose>
      <xsl:when test="count(. | $processing) = count($processing)">
        <xsl:call-template name="insert-child">
          <xsl:with-param name="earlier" select="'|region|'"/>
          <xsl:with-param name="new">
            <commonimage:productData>
              <commonimage:trmprocessingHistories><xsl:call-template name="new-entry"/></commonimage:trmprocessingHistories>
            </commonimage:productData>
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

  <xsl:template name="new-entry">
    <trmprocessingHistory:trmprocessingHistory id="{$id}" name="" order="0"/>
  </xsl:template>
</xsl:stylesheet>
