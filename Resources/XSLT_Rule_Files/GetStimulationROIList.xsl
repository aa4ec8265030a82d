<?xml version="1.0" encoding="UTF-8"?>
<!--
  The ids of a frame's stimulation regions, in document order.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonframe="http://www.vordal.org/zem/model/commonframe"
    xmlns:roi="http://www.vordal.org/zem/model/roi"
    exclude-result-prefixes="external commonframe roi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <Result>
      <element key="id">
        <xsl:for-each select="//commonframe:stimulationRegion/roi:ROI[@id]">
          <value xsi:type="StringValue" value="{string(@id)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
