<?xml version="1.0" encoding="UTF-8"?>
<!--
  The ids of the image-processing history, in document order.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:trmprocessingHistory="http://www.vordal.org/zem/model/trmprocessingHistory"
    exclude-result-prefixes="external commonimage trmprocessingHistory">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="histories"
        select="//commonimage:processing/commonimage:productData/commonimage:trmprocessingHistories/trmprocessingHistory:trmprocessingHistory"/>
    <Result>
      <element key="id">
        <xsl:for-each select="$histories/@id">
          <value xsi:type="StringValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
