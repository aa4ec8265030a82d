<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets one image-processing entry of a camera image, named by the request
  parameter "id" (the last history entry of that id): "order" and "name" are
  its attributes; "key" and "value" replace its list of keys or values with
  all given values, in their order, where the list stands (keys before the
  values). An unknown id changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:trmprocessingHistory="http://www.vordal.org/zem/model/trmprocessingHistory"
    exclude-result-prefixes="external commonimage trmprocessingHistory">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <xsl:variable name="edit"
      select="($name = 'order' or $name = 'name' or $name = 'key' or $name = 'value') and $count &gt;= 1"/>
  <xsl:variable name="target"
      select="(//commonimage:processing/commonimage:productData/commonimage:trmprocessingHistories/trmprocessingHistory:trmprocessingHistory[@id = string(external:GetAdditionalInformation_writer('id', '0', '0'))])[last()][$edit]"/>

  <xsl:template match="trmprocessingHistory:trmprocessingHistory">
    <xsl:choose>
      <xsl:when test="count(. | $target) = count($target) and ($name = 'order' or $name = 'name')">
        <xsl:call-template name="set-attribute">
          <xsl:with-param name="attribute" select="$name"/>
          <xsl:with-param name="text" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count(. | $target) = count($target)">
        <xsl:variable name="items" select="trmprocessingHistory:*[local-name() = $name]"/>
        <xsl:variable name="next" select="trmprocessingHistory:value[$name = 'key'][1]"/>
        <xsl:copy>
          <xsl:apply-templates select="@*"/>
          <xsl:for-each select="node()">
            <xsl:choose>
              <xsl:when test="$items and count(. | $items[1]) = 1">
                <xsl:call-template name="list"/>
              </xsl:when>
              <xsl:when test="count(. | $items) = count($items)"/>
              <xsl:otherwise>
                <xsl:if test="not($items) and count(. | $next) = count($next)">
                  <xsl:call-template name="list"/>
                </xsl:if>
                <xsl:apply-templates select="."/>
              </xsl:otherwise>
            </xsl:choose>
          </xsl:for-each>
          <xsl:if test="not($items) and not($next)">
            <xsl:call-template name="list"/>
          </xsl:if>
        </xsl:copy>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One element per given value, from $index on. -->
  <xsl:template name="list">
    <xsl:param name="index" select="0"/>
    <xsl:if test="$index &lt; $count">
      <xsl:element name="trmprocessingHistory:{$name}">
        <xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue', string($index), '0')"/>
      </xsl:element>
      <xsl:call-template name="list">
        <xsl:with-param name="index" select="$index + 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its attribute $attribute set to $text, in
       its place or after the others. -->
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
</xsl:stylesheet>
