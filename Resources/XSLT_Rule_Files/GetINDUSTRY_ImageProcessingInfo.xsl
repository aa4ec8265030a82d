<?xml version="1.0" encoding="UTF-8"?>
<!--
  One step of the image-processing history, by the request parameter "id":
  its order and name, and its keys and values, one value each in document
  order. No values for an unknown id.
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
    <xsl:variable name="id" select="string(external:GetAdditionalInformation('id'))"/>
    <xsl:variable name="history"
        select="(//commonimage:processing/commonimage:productData/commonimage:trmprocessingHistories/trmprocessingHistory:trmprocessingHistory[@id = $id])[last()]"/>
    <Result>
      <element key="order">
        <xsl:for-each select="$history">
          <value xsi:type="IntValue" value="{concat(string((@order)[last()]), substring('0', 1, number(not(@order))))}"/>
        </xsl:for-each>
      </element>
      <element key="name">
        <xsl:for-each select="$history">
          <value xsi:type="StringValue" value="{string((@name)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="key">
        <xsl:for-each select="$history/trmprocessingHistory:key">
          <value xsi:type="StringValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
      <element key="value">
        <xsl:for-each select="$history/trmprocessingHistory:value">
          <value xsi:type="StringValue" value="{string(.)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
