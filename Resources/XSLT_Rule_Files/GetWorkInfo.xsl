<?xml version="1.0" encoding="UTF-8"?>
<!--
  The work of the image: sample name and name from the first general
  information holding either; answered when the image has general
  information at all ("" for a text not stored).
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:base="http://www.vordal.org/zem/model/base"
    exclude-result-prefixes="external commonimage base">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="work" select="(//commonimage:general[base:name or base:sampleName])[1]"/>
    <Result>
      <xsl:if test="//commonimage:general">
        <element key="sampleName">
          <value xsi:type="StringValue" value="{string($work/base:sampleName[last()])}"/>
        </element>
        <element key="name">
          <value xsi:type="StringValue" value="{string($work/base:name[last()])}"/>
        </element>
      </xsl:if>
    </Result>
  </xsl:template>
</xsl:stylesheet>
