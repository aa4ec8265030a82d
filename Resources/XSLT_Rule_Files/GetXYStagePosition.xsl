<?xml version="1.0" encoding="UTF-8"?>
<!--
  The stage position of the image: the last stage position among the
  microscope configurations of the first acquisition, as one point; the
  element carries no value when none is stored (a missing coordinate is 0).
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    exclude-result-prefixes="external commonimage">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="stage"
        select="((//commonimage:acquisition)[1]/commonimage:microscopeConfiguration/commonimage:xyStagePosition)[last()]"/>
    <Result>
      <element key="position">
        <xsl:for-each select="$stage">
          <value xsi:type="PointValue"
                 xValue="{concat(normalize-space(@x), substring('0', 1, number(not(@x))))}"
                 yValue="{concat(normalize-space(@y), substring('0', 1, number(not(@y))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
