<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets the image information of the scanner type named by the request
  parameter "type" (the parameters of the first scanner settings of that type
  in the first acquisition): "size" (the first point) is the width and height
  of its image size, "bitCount" its bit count, inserted where the generator
  writes them. An unknown type changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:lsmimage="http://www.vordal.org/zem/model/lsmimage"
    xmlns:lsmparam="http://www.vordal.org/zem/model/lsmparam"
    exclude-result-prefixes="external commonimage commonparam lsmimage lsmparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <xsl:variable name="edit" select="($name = 'size' or $name = 'bitCount') and $count &gt;= 1"/>
  <xsl:variable name="target"
      select="(((//commonimage:acquisition)[1]/lsmimage:scannerSettings[@type = string(external:GetAdditionalInformation_writer('type', '0', '0'))])[1]/lsmimage:param)[1][$edit]"/>
  <xsl:variable name="width" select="string(external:GetAdditionalInformation_writer('propertyValue', 'x', '0'))"/>
  <xsl:variable name="height" select="string(external:GetAdditionalInformation_writer('propertyValue', 'y', '0'))"/>
  <xsl:variable name="order" select="'|imageSize|bitCount|speed|'"/>

  <xsl:template match="lsmimage:param">
    <xsl:choose>
      <xsl:when test="count(. | $target) = count($target) and $name = 'bitCount'">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'bitCount'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="new">
            <lsmparam:bitCount><xsl:value-of select="$value"/></lsmparam:bitCount>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $target) = count($target) and not(lsmparam:imageSize)">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'imageSize'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="new">
            <lsmparam:imageSize>
              <commonparam:width><xsl:value-of select="$width"/></commonparam:width>
              <commonparam:height><xsl:value-of select="$height"/></commonparam:height>
            </lsmparam:imageSize>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="lsmparam:imageSize">
    <xsl:choose>
      <xsl:when test="$name = 'size' and count(.. | $target) = count($target) and count(. | ../lsmparam:imageSize[1]) = 1">
        <xsl:call-template name="set-pair">
          <xsl:with-param name="first" select="'width'"/>
          <xsl:with-param name="second" select="'height'"/>
          <xsl:with-param name="order" select="'|width|height|'"/>
          <xsl:with-param name="newFirst">
            <commonparam:width><xsl:value-of select="$width"/></commonparam:width>
          </xsl:with-param>
          <xsl:with-param name="newSecond">
            <commonparam:height><xsl:value-of select="$height"/></commonparam:height>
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
