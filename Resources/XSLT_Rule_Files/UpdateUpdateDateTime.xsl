<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets the update time of the image: "dateTime" or "dataTime" is the update
  date and time of the first general element, inserted where the generator
  writes it.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:base="http://www.vordal.org/zem/model/base"
    exclude-result-prefixes="external commonimage base">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <!-- The element that "propertyName" names ("" when the rule does not know it). -->
  <xsl:variable name="leaf" select="substring-before(substring-after('|dateTime=updateDateTime|dataTime=updateDateTime|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="edit" select="$leaf != '' and $count &gt;= 1"/>
  <xsl:variable name="target" select="((//commonimage:general)[1])[$edit]"/>

  <xsl:template match="commonimage:general">
    <xsl:choose>
      <xsl:when test="count(. | $target) = count($target)">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="$leaf"/>
          <xsl:with-param name="order" select="'|name|description|creationDateTime|updateDateTime|sampleName|tags|'"/>
          <xsl:with-param name="new">
            <xsl:element name="base:{$leaf}"><xsl:value-of select="$value"/></xsl:element>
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

  <!-- The context element with each node of $existing replaced by $new;
       without one, $new goes before the first child that the generator
       writes after it (local names in $later, as "|a|b|"), else last. -->
  <xsl:template name="set-child">
    <xsl:param name="existing"/>
    <xsl:param name="later"/>
    <xsl:param name="new"/>
    <xsl:variable name="next" select="*[contains($later, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $existing) = count($existing)">
            <xsl:copy-of select="$new"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="not($existing) and count(. | $next) = count($next)">
              <xsl:copy-of select="$new"/>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existing) and not($next)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its children named $leaf (local name)
       replaced by $new; without one, $new goes where the generator writes
       it: before the first child that $order ("|a|b|", the builder's order
       of the children) names after $leaf, else last. -->
  <xsl:template name="set-leaf">
    <xsl:param name="leaf"/>
    <xsl:param name="order"/>
    <xsl:param name="new"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="*[local-name() = $leaf]"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $leaf, '|')))"/>
      <xsl:with-param name="new" select="$new"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
