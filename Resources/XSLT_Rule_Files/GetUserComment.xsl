<?xml version="1.0" encoding="UTF-8"?>
<!--
  The comment of the image: the description of its first general
  information, "" when none is stored.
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
    <Result>
      <element key="comment">
        <value xsi:type="StringValue"
               value="{string((//commonimage:general)[1]/base:description[last()])}"/>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
