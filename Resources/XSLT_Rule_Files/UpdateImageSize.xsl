<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets the size of the image: "size" (the first point) is the width and
  height of the first image information, inserted where the generator writes
  them.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    exclude-result-prefixes="external commonimage">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <xsl:variable name="edit" select="$name = 'size' and $count &gt;= 1"/>
  <xsl:variable name="target" select="(//commonimage:imageInfo)[1][$edit]"/>

  <xsl:template match="commonimage:imageInfo">
    <xsl:choose>
      <xsl:when test="count(. | $target) = count($target)">
        <xsl:call-template name="set-pair">
          <xsl:with-param name="first" select="'width'"/>
          <xsl:with-param name="second" select="'height'"/>
          <xsl:with-param name="order"
              select="'|phase|axis|region|width|height|acquireMethod|acquireDevice|totalAcquireMethod|totalAcquireDevice|'"/>
          <xsl:with-param name="newFirst">
            <commonimage:width><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue', 'x', '0')"/></commonimage:width>
          </xsl:with-param>
          <xsl:with-param name="newSecond">
            <commonimage:height><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue', 'y', '0')"/></commonimage:height>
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

  <!-- The context element with its children $first and $second (local
       names, $first written before $second) replaced by $newFirst and
       $newSecond; a missing one goes where the generator writes it (see
       set-leaf). -->
  <xsl:template name="set-pair">
    <xsl:param name="first"/>
    <xsl:param name="second"/>
    <xsl:param name="order"/>
    <xsl:param name="newFirst"/>
    <xsl:param name="newSecond"/>
    <xsl:variable name="existingFirst" select="*[local-name() = $first]"/>
    <xsl:variable name="existingSecond" select="*[local-name() = $second]"/>
    <xsl:variable name="laterFirst" select="concat('|', substring-after($order, concat('|', $first, '|')))"/>
    <xsl:variable name="laterSecond" select="concat('|', substring-after($order, concat('|', $second, '|')))"/>
    <xsl:variable name="nextFirst" select="*[contains($laterFirst, concat('|', local-name(), '|'))][1]"/>
    <xsl:variable name="nextSecond" select="*[contains($laterSecond, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:if test="not($existingFirst) and count(. | $nextFirst) = count($nextFirst)">
          <xsl:copy-of select="$newFirst"/>
        </xsl:if>
        <xsl:if test="not($existingSecond) and count(. | $nextSecond) = count($nextSecond)">
          <xsl:copy-of select="$newSecond"/>
        </xsl:if>
        <xsl:choose>
          <xsl:when test="count(. | $existingFirst) = count($existingFirst)">
            <xsl:copy-of select="$newFirst"/>
          </xsl:when>
          <xsl:when test="count(. | $existingSecond) = count($existingSecond)">
            <xsl:copy-of select="$newSecond"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existingFirst) and not($nextFirst)">
        <xsl:copy-of select="$newFirst"/>
      </xsl:if>
      <xsl:if test="not($existingSecond) and not($nextSecond)">
        <xsl:copy-of select="$newSecond"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
