<?xml version="1.0" encoding="UTF-8"?>
<!--
  The position of a frame on the axis named by the request parameter
  "axisName", as the frame reader finds it: the first axis value (of two or
  more child nodes) whose axis type is that name and which holds a position;
  its first position, as stored. No element when none matches (nor for a
  document that is no frame).
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonframe="http://www.vordal.org/zem/model/commonframe"
    exclude-result-prefixes="external commonframe">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="name" select="string(external:GetAdditionalInformation('axisName'))"/>
    <Result>
      <xsl:for-each
          select="(//commonframe:axisValue[count(node()) &gt;= 2][commonframe:axisType = $name][commonframe:position])[1]">
        <element key="position">
          <value xsi:type="DoubleValue" value="{normalize-space(commonframe:position[1])}"/>
        </element>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
