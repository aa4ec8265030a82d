<?xml version="1.0" encoding="UTF-8"?>
<!--
  One axis of the image, named by the request parameter "axisName": the
  first axis of that name of the first image information. Every key is
  answered; a missing number reads 0, a missing parameter name "". No
  element when no axis has the name.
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
    <!-- A missing number reads 0: concat appends "0" only when there is no element. -->
    <Result>
      <xsl:for-each select="$axis">
        <element key="start">
          <value xsi:type="DoubleValue"
                 value="{concat(string(commonparam:startPosition[last()]), substring('0', 1, number(not(commonparam:startPosition))))}"/>
        </element>
        <element key="end">
          <value xsi:type="DoubleValue"
                 value="{concat(string(commonparam:endPosition[last()]), substring('0', 1, number(not(commonparam:endPosition))))}"/>
        </element>
        <element key="step">
          <value xsi:type="DoubleValue"
                 value="{concat(string(commonparam:step[last()]), substring('0', 1, number(not(commonparam:step))))}"/>
        </element>
        <element key="maxSize">
          <value xsi:type="IntValue"
                 value="{concat(string(commonparam:maxSize[last()]), substring('0', 1, number(not(commonparam:maxSize))))}"/>
        </element>
        <element key="paramName">
          <value xsi:type="StringValue" value="{string(commonparam:paramName[last()])}"/>
        </element>
        <element key="basePosition">
          <value xsi:type="DoubleValue"
                 value="{concat(string(commonparam:basePosition[last()]), substring('0', 1, number(not(commonparam:basePosition))))}"/>
        </element>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
