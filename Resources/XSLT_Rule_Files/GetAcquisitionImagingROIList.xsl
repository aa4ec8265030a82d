<?xml version="1.0" encoding="UTF-8"?>
<!--
  The ids of the imaging regions in the region of the first acquisition's
  imaging parameters, in document order.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:roi="http://www.vordal.org/zem/model/roi"
    exclude-result-prefixes="external commonimage commonparam roi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <Result>
      <element key="id">
        <xsl:for-each select="(//commonimage:acquisition)[1]/commonimage:imagingParam/commonparam:region/roi:ROI[@id]">
          <value xsi:type="StringValue" value="{string(@id)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
