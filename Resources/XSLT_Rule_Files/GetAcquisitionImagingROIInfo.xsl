<?xml version="1.0" encoding="UTF-8"?>
<!--
  One imaging region of the acquisition, named by the request parameter
  "roiId" (its "id" text, or the same number): the first "roi:ROI" of that id
  in the region of the first acquisition's imaging parameters. Type and
  shape are the stored names; "data" holds one point per stored point, a
  rectangle or ellipse as one point with its width and height, a line as its
  two ends. Every key is answered; a missing number reads 0. No element for
  an unknown region.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:marker="http://www.vordal.org/zem/model/marker"
    xmlns:roi="http://www.vordal.org/zem/model/roi"
    exclude-result-prefixes="external commonimage commonparam marker roi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="roiId" select="string(external:GetAdditionalInformation('roiId'))"/>
    <xsl:variable name="roi"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/commonparam:region/roi:ROI[@id = $roiId or number(@id) = number($roiId)])[1]"/>
    <Result>
      <xsl:for-each select="$roi">
        <xsl:call-template name="text"><xsl:with-param name="key" select="'name'"/><xsl:with-param name="of" select="@name"/></xsl:call-template>
        <xsl:call-template name="text"><xsl:with-param name="key" select="'objectId'"/><xsl:with-param name="of" select="@objectId"/></xsl:call-template>
        <xsl:call-template name="text"><xsl:with-param name="key" select="'type'"/><xsl:with-param name="of" select="roi:roiType[last()]"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'transmissivity'"/><xsl:with-param name="type" select="'IntValue'"/><xsl:with-param name="of" select="roi:transmissivity[last()]"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'panX'"/><xsl:with-param name="of" select="roi:property/roi:xpan[last()]"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'panY'"/><xsl:with-param name="of" select="roi:property/roi:ypan[last()]"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'zoom'"/><xsl:with-param name="of" select="roi:property/roi:zoom[last()]"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'zPosition'"/><xsl:with-param name="of" select="roi:property/roi:zPosition[last()]"/></xsl:call-template>
        <xsl:call-template name="text"><xsl:with-param name="key" select="'shape'"/><xsl:with-param name="of" select="marker:regionInfo/marker:shape[last()]"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'rotation'"/><xsl:with-param name="of" select="marker:regionInfo/marker:rotation[last()]"/></xsl:call-template>
        <xsl:call-template name="data"/>
      </xsl:for-each>
    </Result>
  </xsl:template>

  <!-- The text of the last node of "of" ("" when there is none). -->
  <xsl:template name="text">
    <xsl:param name="key"/>
    <xsl:param name="of"/>
    <element key="{$key}">
      <value xsi:type="StringValue" value="{string($of[last()])}"/>
    </element>
  </xsl:template>

  <!-- The stored number as it stands; 0 when none is stored. -->
  <xsl:template name="number">
    <xsl:param name="key"/>
    <xsl:param name="type" select="'DoubleValue'"/>
    <xsl:param name="of"/>
    <element key="{$key}">
      <value xsi:type="{$type}" value="{concat(normalize-space($of[last()]), substring('0', 1, number(not($of))))}"/>
    </element>
  </xsl:template>

  <!-- The points of every "marker:coordinates" of the region, in order. -->
  <xsl:template name="data">
    <element key="data">
      <xsl:for-each select="marker:regionInfo/marker:coordinates">
        <xsl:choose>
          <xsl:when test="@x1 or @y1 or @x2 or @y2">
            <value xsi:type="PointValue" xValue="{concat(normalize-space(@x1), substring('0', 1, number(not(@x1))))}"
                   yValue="{concat(normalize-space(@y1), substring('0', 1, number(not(@y1))))}"/>
            <value xsi:type="PointValue" xValue="{concat(normalize-space(@x2), substring('0', 1, number(not(@x2))))}"
                   yValue="{concat(normalize-space(@y2), substring('0', 1, number(not(@y2))))}"/>
          </xsl:when>
          <xsl:when test="@height">
            <value xsi:type="PointValue" xValue="{concat(normalize-space(@x), substring('0', 1, number(not(@x))))}"
                   yValue="{concat(normalize-space(@y), substring('0', 1, number(not(@y))))}"
                   widthValue="{concat(normalize-space(@width), substring('0', 1, number(not(@width))))}"
                   heightValue="{normalize-space(@height)}"/>
          </xsl:when>
          <xsl:otherwise>
            <value xsi:type="PointValue" xValue="{concat(normalize-space(@x), substring('0', 1, number(not(@x))))}"
                   yValue="{concat(normalize-space(@y), substring('0', 1, number(not(@y))))}"/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
    </element>
  </xsl:template>
</xsl:stylesheet>
