<?xml version="1.0" encoding="UTF-8"?>
<!--
  One axis of a streamed image, read as the image axes: the first axis of
  the first image information named by the request parameter "axisName".
  A key is answered only when the axis holds its element.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    exclude-result-prefixes="external commonimage commonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="name" select="string(external:GetAdditionalInformation('axisName'))"/>
    <xsl:variable name="axis"
        select="((//commonimage:imageInfo)[1]/commonimage:axis[string(commonparam:axis[last()]) = $name])[1]"/>
    <Result>
      <xsl:for-each select="$axis">
        <xsl:if test="commonparam:startPosition">
          <element key="start">
            <value xsi:type="DoubleValue" value="{string(commonparam:startPosition[last()])}"/>
          </element>
        </xsl:if>
        <xsl:if test="commonparam:endPosition">
          <element key="end">
            <value xsi:type="DoubleValue" value="{string(commonparam:endPosition[last()])}"/>
          </element>
        </xsl:if>
        <xsl:if test="commonparam:step">
          <element key="step">
            <value xsi:type="DoubleValue" value="{string(commonparam:step[last()])}"/>
          </element>
        </xsl:if>
        <xsl:if test="commonparam:maxSize">
          <element key="maxSize">
            <value xsi:type="IntValue" value="{string(commonparam:maxSize[last()])}"/>
          </element>
        </xsl:if>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
