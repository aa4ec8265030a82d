<?xml version="1.0" encoding="UTF-8"?>
<!--
  The look-up table of one channel of the image.
  The plane "planeName" (the last of repeated planes) gives the display
  values, the table its name, resolution and linearity: "linear" reads 0
  only for "false" or when absent. A missing number reads 0. No values when
  the table has no such plane.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:lut="http://www.vordal.org/zem/model/lut"
    exclude-result-prefixes="external lut">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="planeName" select="string(external:GetAdditionalInformation('planeName'))"/>
    <xsl:variable name="table" select="/lut:LUT"/>
    <xsl:variable name="plane"
        select="$table/*[name() = concat('lut:', $planeName)][$planeName = 'all' or $planeName = 'red' or $planeName = 'green' or $planeName = 'blue' or $planeName = 'alpha'][last()]"/>
    <xsl:variable name="linear" select="$table/lut:linear[last()]"/>
    <Result>
      <element key="intensity">
        <xsl:if test="$plane">
          <value xsi:type="DoubleValue" value="{concat(string($plane/lut:intensity[last()]), substring('0', 1, number(not($plane/lut:intensity))))}"/>
        </xsl:if>
      </element>
      <element key="contrast">
        <xsl:if test="$plane">
          <value xsi:type="DoubleValue" value="{concat(string($plane/lut:contrast[last()]), substring('0', 1, number(not($plane/lut:contrast))))}"/>
        </xsl:if>
      </element>
      <element key="gamma">
        <xsl:if test="$plane">
          <value xsi:type="DoubleValue" value="{concat(string($plane/lut:gamma[last()]), substring('0', 1, number(not($plane/lut:gamma))))}"/>
        </xsl:if>
      </element>
      <element key="highlight">
        <xsl:if test="$plane">
          <value xsi:type="IntValue" value="{concat(string($plane/lut:highlight[last()]), substring('0', 1, number(not($plane/lut:highlight))))}"/>
        </xsl:if>
      </element>
      <element key="highlightPercent">
        <xsl:if test="$plane">
          <value xsi:type="IntValue" value="{concat(string($plane/lut:highlightPercent[last()]), substring('0', 1, number(not($plane/lut:highlightPercent))))}"/>
        </xsl:if>
      </element>
      <element key="highlightHighResolutionPercent">
        <xsl:if test="$plane">
          <value xsi:type="DoubleValue" value="{concat(string($plane/lut:highlightHighResolutionPercent[last()]), substring('0', 1, number(not($plane/lut:highlightHighResolutionPercent))))}"/>
        </xsl:if>
      </element>
      <element key="shadow">
        <xsl:if test="$plane">
          <value xsi:type="IntValue" value="{concat(string($plane/lut:shadow[last()]), substring('0', 1, number(not($plane/lut:shadow))))}"/>
        </xsl:if>
      </element>
      <element key="shadowPercent">
        <xsl:if test="$plane">
          <value xsi:type="IntValue" value="{concat(string($plane/lut:shadowPercent[last()]), substring('0', 1, number(not($plane/lut:shadowPercent))))}"/>
        </xsl:if>
      </element>
      <element key="shadowHighResolutionPercent">
        <xsl:if test="$plane">
          <value xsi:type="DoubleValue" value="{concat(string($plane/lut:shadowHighResolutionPercent[last()]), substring('0', 1, number(not($plane/lut:shadowHighResolutionPercent))))}"/>
        </xsl:if>
      </element>
      <element key="name">
        <xsl:if test="$plane">
          <value xsi:type="StringValue" value="{string($table/lut:name[last()])}"/>
        </xsl:if>
      </element>
      <element key="resolution">
        <xsl:if test="$plane">
          <value xsi:type="IntValue" value="{concat(string($table/lut:resolution[last()]), substring('0', 1, number(not($table/lut:resolution))))}"/>
        </xsl:if>
      </element>
      <element key="linear">
        <xsl:if test="$plane">
          <value xsi:type="IntValue" value="{number($linear and string($linear) != 'false')}"/>
        </xsl:if>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
