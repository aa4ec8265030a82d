<?xml version="1.0" encoding="UTF-8"?>
<!--
  The image size of an image-properties document: width and height of its
  first image information, answered as the one point value of "size".
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    exclude-result-prefixes="commonimage">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="info" select="(//commonimage:imageInfo)[1]"/>
    <Result>
      <element key="size">
        <value xsi:type="PointValue" xValue="{normalize-space($info/commonimage:width)}"
               yValue="{normalize-space($info/commonimage:height)}"/>
      </element>
    </Result>
  </xsl:template>

</xsl:stylesheet>
