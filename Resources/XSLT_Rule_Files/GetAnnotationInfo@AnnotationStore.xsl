<?xml version="1.0" encoding="UTF-8"?>
<!--
  One annotation or colour bar, named by the request parameter "objectId":
  the first annotation of that object id, over the section as converted to
  screen coordinates (a colour bar in image pixels). Type and shape are
  answered in the model's words, the reverse of the writer's ("ColorBar" is
  "COLOR_BAR", "Rectangle" is "POLYGON"; a text of neither table as stored);
  without a type element the type comes from the xsi:type
  ("annotation:ColorBarAnnotation"). "data" holds one point per stored point,
  a rectangle as one point with its width and height, a line as its two
  ends. Every key is answered; a missing number reads 0. No element for an
  unknown annotation.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:annotation="http://www.vordal.org/zem/model/annotation"
    xmlns:marker="http://www.vordal.org/zem/model/marker"
    exclude-result-prefixes="external annotation marker">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="objectId" select="string(external:GetAdditionalInformation('objectId'))"/>
    <xsl:variable name="annotation" select="(//annotation:annotation[@objectId = $objectId])[1]"/>
    <Result>
      <xsl:for-each select="$annotation">
        <xsl:variable name="xsiType" select="string(@xsi:type)"/>
        <xsl:variable name="typeText">
          <xsl:choose>
            <xsl:when test="annotation:annotationType">
              <xsl:value-of select="annotation:annotationType[last()]"/>
            </xsl:when>
            <xsl:when test="starts-with($xsiType, 'annotation:') and substring($xsiType, string-length($xsiType) - 9) = 'Annotation'">
              <xsl:value-of select="substring($xsiType, 12, string-length($xsiType) - 21)"/>
            </xsl:when>
          </xsl:choose>
        </xsl:variable>
        <xsl:variable name="shapeText" select="string(marker:regionInfo/marker:shape[last()])"/>
        <element key="name">
          <value xsi:type="StringValue" value="{string(@name)}"/>
        </element>
        <element key="type">
          <xsl:choose>
            <xsl:when test="$typeText = 'ColorBar'"><value xsi:type="StringValue" value="COLOR_BAR"/></xsl:when>
            <xsl:when test="$typeText = 'Scale'"><value xsi:type="StringValue" value="SCALE"/></xsl:when>
            <xsl:when test="$typeText = 'Text'"><value xsi:type="StringValue" value="TEXT"/></xsl:when>
            <xsl:when test="$typeText = 'Grid'"><value xsi:type="StringValue" value="GRID"/></xsl:when>
            <xsl:when test="$typeText = 'Arrow'"><value xsi:type="StringValue" value="ARROW"/></xsl:when>
            <xsl:otherwise><value xsi:type="StringValue" value="{$typeText}"/></xsl:otherwise>
          </xsl:choose>
        </element>
        <element key="shape">
          <xsl:choose>
            <xsl:when test="$shapeText = 'Rectangle'"><value xsi:type="StringValue" value="POLYGON"/></xsl:when>
            <xsl:when test="$shapeText = 'Line'"><value xsi:type="StringValue" value="LINE"/></xsl:when>
            <xsl:when test="$shapeText = 'Point'"><value xsi:type="StringValue" value="POINT"/></xsl:when>
            <xsl:otherwise><value xsi:type="StringValue" value="{$shapeText}"/></xsl:otherwise>
          </xsl:choose>
        </element>
        <xsl:variable name="rotation" select="marker:regionInfo/marker:rotation[last()]"/>
        <element key="rotation">
          <value xsi:type="DoubleValue" value="{concat(normalize-space($rotation), substring('0', 1, number(not($rotation))))}"/>
        </element>
        <element key="text">
          <value xsi:type="StringValue" value="{string(annotation:text[last()])}"/>
        </element>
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
        <xsl:variable name="textPosition" select="annotation:textPosition[last()]"/>
        <element key="textPosition">
          <value xsi:type="PointValue"
                 xValue="{concat(normalize-space($textPosition/@x), substring('0', 1, number(not($textPosition/@x))))}"
                 yValue="{concat(normalize-space($textPosition/@y), substring('0', 1, number(not($textPosition/@y))))}"/>
        </element>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
