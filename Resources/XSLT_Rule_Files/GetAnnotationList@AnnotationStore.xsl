<?xml version="1.0" encoding="UTF-8"?>
<!--
  The object ids of every annotation and colour bar, in document order.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:annotation="http://www.vordal.org/zem/model/annotation"
    exclude-result-prefixes="external annotation">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <Result>
      <element key="objectId">
        <xsl:for-each select="//annotation:annotation[@objectId]">
          <value xsi:type="StringValue" value="{string(@objectId)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
