<?xml version="1.0" encoding="UTF-8"?>
<!--
  The positions of a frame on its axes: one element per axis value of the
  frame's root, in document order, keyed by its axis type, with its position
  as one double (0 when none is stored). No element for a document that is
  no frame.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonframe="http://www.vordal.org/zem/model/commonframe"
    exclude-result-prefixes="external commonframe">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <Result>
      <xsl:for-each select="/*/commonframe:axisValue[commonframe:axisType]">
        <xsl:variable name="position" select="commonframe:position[1]"/>
        <element key="{string(commonframe:axisType[1])}">
          <value xsi:type="DoubleValue" value="{concat(normalize-space($position), substring('0', 1, number(not($position))))}"/>
        </element>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
