<?xml version="1.0" encoding="UTF-8"?>
<!--
  The pixel units of the image: those of the first channel, in id order,
  of the first image information that stores units; each unit answered
  when stored.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external commonimage commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channels"
        select="(//commonimage:imageInfo)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id][commonphase:pixelUnit]"/>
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
