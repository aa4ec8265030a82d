<?xml version="1.0" encoding="UTF-8"?>
<!--
  The ids of the imaging regions of the first image information, in
  document order (the background region's -1 among them; the value side
  leaves negative ids out).
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    exclude-result-prefixes="external commonimage">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <Result>
      <element key="id">
        <xsl:for-each select="(//commonimage:imageInfo)[1]/commonimage:region[@id]">
          <value xsi:type="StringValue" value="{string(@id)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
