<?xml version="1.0" encoding="UTF-8"?>
<!--
  The pixel units of the reference image: those of the first channel, in id
  order, that stores units (the channel documents of every listed device);
  each unit answered when stored.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:base="http://www.vordal.org/zem/model/base"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external base commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channels"
        select="document(document(/list/entry/@name)/list/entry/@name)/*[@id][not(self::base:imageDefinition)][commonphase:pixelUnit/*]"/>
    <Result>
      <xsl:for-each select="$channels">
        <xsl:sort select="@id"/>
        <xsl:if test="position() = 1">
          <xsl:variable name="units" select="commonphase:pixelUnit"/>
          <xsl:for-each select="($units/commonphase:x)[last()]">
            <element key="x"><value xsi:type="StringValue" value="{string(.)}"/></element>
          </xsl:for-each>
          <xsl:for-each select="($units/commonphase:y)[last()]">
            <element key="y"><value xsi:type="StringValue" value="{string(.)}"/></element>
          </xsl:for-each>
          <xsl:for-each select="($units/commonphase:z)[last()]">
            <element key="z"><value xsi:type="StringValue" value="{string(.)}"/></element>
          </xsl:for-each>
        </xsl:if>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
