<?xml version="1.0" encoding="UTF-8"?>
<!--
  The pixel lengths of the reference image, answered when one of its
  channels (the channel documents of every listed device) stores a length.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:base="http://www.vordal.org/zem/model/base"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    exclude-result-prefixes="external base commonphase commonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channels" select="document(document(/list/entry/@name)/list/entry/@name)/*[@id][not(self::base:imageDefinition)]"/>
    <Result>
      <xsl:if test="$channels/commonphase:length">
        <element key="xLength">
          <xsl:call-template name="length">
            <xsl:with-param name="channels" select="$channels"/>
            <xsl:with-param name="axis" select="'x'"/>
          </xsl:call-template>
        </element>
        <element key="yLength">
          <xsl:call-template name="length">
            <xsl:with-param name="channels" select="$channels"/>
            <xsl:with-param name="axis" select="'y'"/>
          </xsl:call-template>
        </element>
        <element key="zLength">
          <xsl:call-template name="length">
            <xsl:with-param name="channels" select="$channels"/>
            <xsl:with-param name="axis" select="'z'"/>
          </xsl:call-template>
        </element>
      </xsl:if>
    </Result>
  </xsl:template>

  <!-- The length along axis of the first channel, in id order, whose length
       there is not zero (a text that is no number counts as zero); 0 when
       every channel has zero. -->
  <xsl:template name="length">
    <xsl:param name="channels"/>
    <xsl:param name="axis"/>
    <xsl:variable name="set"
        select="$channels[(commonphase:length/commonparam:*[local-name() = $axis])[last()][translate(., ',', '.') &gt; 0 or translate(., ',', '.') &lt; 0]]"/>
    <xsl:choose>
      <xsl:when test="$set">
        <xsl:for-each select="$set">
          <xsl:sort select="@id"/>
          <xsl:if test="position() = 1">
            <value xsi:type="DoubleValue" value="{string((commonphase:length/commonparam:*[local-name() = $axis])[last()])}"/>
          </xsl:if>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <value xsi:type="DoubleValue" value="0"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
