<?xml version="1.0" encoding="UTF-8"?>
<!--
  The ids of the analysis regions in the region of the first processing
  element, in document order.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:roi="http://www.vordal.org/zem/model/roi"
    exclude-result-prefixes="external commonimage roi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <Result>
      <element key="id">
        <xsl:for-each select="(//commonimage:processing)[1]/commonimage:region/roi:ROI[@id]">
          <value xsi:type="StringValue" value="{string(@id)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
