<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets the offset ("offsetX", "offsetY": the attributes "x" and "y" of
  "commonphase:offset") of the reference channel "channelId" (its final
  "_ref" dropped), run over each channel document and image definition of
  the reference-image information: the channel document whose root "id" is
  that id changes. A missing offset is inserted where the generator writes
  it. Other names, and a request without a channel id, change nothing.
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

  <xsl:variable name="attribute" select="substring-before(substring-after('|offsetX=x|offsetY=y|', concat('|', $name, '=')), '|')"/>

  <xsl:template match="/*[not(self::base:imageDefinition)]">
    <xsl:choose>
      <xsl:when test="$attribute != '' and $count &gt;= 1 and $channelId != '' and string(@id) = $channelId">
        <xsl:variable name="offset" select="commonphase:offset[last()]"/>
        <xsl:call-template name="set-child">
          <xsl:with-param name="existing" select="$offset"/>
          <xsl:with-param name="later" select="concat('|', substring-after($channelOrder, '|offset|'))"/>
          <xsl:with-param name="new">
            <xsl:for-each select="$offset">
              <xsl:call-template name="set-attribute">
                <xsl:with-param name="attribute" select="$attribute"/>
                <xsl:with-param name="text" select="$value"/>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:if test="not($offset)">
              <commonphase:offset>
                <xsl:attribute name="{$attribute}"><xsl:value-of select="$value"/></xsl:attribute>
              </commonphase:offset>
            </xsl:if>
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

  <!-- The context element with its attribute $attribute set to $text. -->
  <xsl:template name="set-attribute">
    <xsl:param name="attribute"/>
    <xsl:param name="text"/>
    <xsl:copy>
      <xsl:for-each select="@*">
        <xsl:choose>
          <xsl:when test="name() = $attribute">
            <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
          </xsl:when>
          <xsl:otherwise>
            <xsl:copy/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not(@*[name() = $attribute])">
        <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="node()"/>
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

  <!-- The context element with the child $leaf of its last child $container
       set to $new (see set-leaf; $order and $leafOrder are the builder's
       orders of the two levels); without a container, $whole (the container
       holding only $new) goes where the generator writes the container. -->
  <xsl:template name="set-nested">
    <xsl:param name="container"/>
    <xsl:param name="order"/>
    <xsl:param name="leaf"/>
    <xsl:param name="leafOrder"/>
    <xsl:param name="new"/>
    <xsl:param name="whole"/>
    <xsl:variable name="existing" select="*[local-name() = $container][last()]"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="$existing"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $container, '|')))"/>
      <xsl:with-param name="new">
        <xsl:for-each select="$existing">
          <xsl:call-template name="set-leaf">
            <xsl:with-param name="leaf" select="$leaf"/>
            <xsl:with-param name="order" select="$leafOrder"/>
            <xsl:with-param name="new" select="$new"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="not($existing)">
          <xsl:copy-of select="$whole"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
