<?xml version="1.0" encoding="UTF-8"?>
<!--
  The frame key of a frame document: the "id" of its root. None for a
  document whose root has no "id".
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    exclude-result-prefixes="external">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <Result>
      <element key="id">
        <xsl:for-each select="/*[@id]">
          <value xsi:type="StringValue" value="{string(@id)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
