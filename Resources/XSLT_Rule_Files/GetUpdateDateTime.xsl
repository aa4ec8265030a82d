<?xml version="1.0" encoding="UTF-8"?>
<!--
  The update date-time of the image as stored in its first general
  information ("" when none), under both parameter spellings.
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
    <xsl:variable name="stored" select="string((//commonimage:general)[1]/base:updateDateTime[last()])"/>
    <Result>
      <element key="dateTime">
        <value xsi:type="StringValue" value="{$stored}"/>
      </element>
      <element key="dataTime">
        <value xsi:type="StringValue" value="{$stored}"/>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
