<?xml version="1.0" encoding="UTF-8"?>
<!--
  The areas of the macro image of a whole-slide image: x, y, width and
  height of each.
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:root="http://www.vordal.org/zem/model/root"
    xmlns:wsiCommonparam="http://www.vordal.org/tolm/model/ferrix_commonparam"
    exclude-result-prefixes="external commonimage root wsiCommonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="macro"
        select="((//commonimage:acquisition)[1]/commonimage:microscopeConfiguration/root:productData/wsiCommonparam:macroImageInfo)[last()]"/>
    <Result>
      <element key="scanArea">
        <xsl:for-each select="$macro">
          <value xsi:type="RectValue" xValue="{concat(string(((wsiCommonparam:scanArea)[last()]/@x)[last()]), substring('0', 1, number(not((wsiCommonparam:scanArea)[last()]/@x))))}" yValue="{concat(string(((wsiCommonparam:scanArea)[last()]/@y)[last()]), substring('0', 1, number(not((wsiCommonparam:scanArea)[last()]/@y))))}"
                 widthValue="{concat(string(((wsiCommonparam:scanArea)[last()]/@width)[last()]), substring('0', 1, number(not((wsiCommonparam:scanArea)[last()]/@width))))}" heightValue="{concat(string(((wsiCommonparam:scanArea)[last()]/@height)[last()]), substring('0', 1, number(not((wsiCommonparam:scanArea)[last()]/@height))))}"/>
        </xsl:for-each>
      </element>
      <element key="slideArea">
        <xsl:for-each select="$macro">
          <value xsi:type="RectValue" xValue="{concat(string(((wsiCommonparam:slideArea)[last()]/@x)[last()]), substring('0', 1, number(not((wsiCommonparam:slideArea)[last()]/@x))))}" yValue="{concat(string(((wsiCommonparam:slideArea)[last()]/@y)[last()]), substring('0', 1, number(not((wsiCommonparam:slideArea)[last()]/@y))))}"
                 widthValue="{concat(string(((wsiCommonparam:slideArea)[last()]/@width)[last()]), substring('0', 1, number(not((wsiCommonparam:slideArea)[last()]/@width))))}" heightValue="{concat(string(((wsiCommonparam:slideArea)[last()]/@height)[last()]), substring('0', 1, number(not((wsiCommonparam:slideArea)[last()]/@height))))}"/>
        </xsl:for-each>
      </element>
      <element key="labelArea">
        <xsl:for-each select="$macro">
          <value xsi:type="RectValue" xValue="{concat(string(((wsiCommonparam:labelArea)[last()]/@x)[last()]), substring('0', 1, number(not((wsiCommonparam:labelArea)[last()]/@x))))}" yValue="{concat(string(((wsiCommonparam:labelArea)[last()]/@y)[last()]), substring('0', 1, number(not((wsiCommonparam:labelArea)[last()]/@y))))}"
                 widthValue="{concat(string(((wsiCommonparam:labelArea)[last()]/@width)[last()]), substring('0', 1, number(not((wsiCommonparam:labelArea)[last()]/@width))))}" heightValue="{concat(string(((wsiCommonparam:labelArea)[last()]/@height)[last()]), substring('0', 1, number(not((wsiCommonparam:labelArea)[last()]/@height))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
