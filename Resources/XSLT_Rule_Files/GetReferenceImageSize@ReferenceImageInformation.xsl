<?xml version="1.0" encoding="UTF-8"?>
<!--
  The reference image size: the width and height of the last image
  definition listed (a later definition replaces the size whole); a missing
  number reads 0. No value without a definition.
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
    <xsl:variable name="device"
        select="/list/entry[document(@name)/list/entry[document(@name)/base:imageDefinition]][last()]"/>
    <xsl:variable name="definition"
        select="document(document($device/@name)/list/entry[document(@name)/base:imageDefinition][last()]/@name)/base:imageDefinition"/>
    <Result>
      <element key="size">
        <xsl:if test="$definition">
          <value xsi:type="PointValue"
              xValue="{concat(string($definition/base:width[last()]), substring('0', 1, number(not($definition/base:width))))}"
              yValue="{concat(string($definition/base:height[last()]), substring('0', 1, number(not($definition/base:height))))}"/>
        </xsl:if>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
