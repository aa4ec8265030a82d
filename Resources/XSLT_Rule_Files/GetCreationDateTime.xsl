<?xml version="1.0" encoding="UTF-8"?>
<!--
  The creation date-time of the image as stored in its first general
  information; the element carries no value when none is stored.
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
    <xsl:variable name="stored" select="(//commonimage:general)[1]/base:creationDateTime"/>
    <Result>
      <element key="dateTime">
        <xsl:if test="$stored">
          <value xsi:type="StringValue" value="{string($stored[last()])}"/>
        </xsl:if>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
