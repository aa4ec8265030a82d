<?xml version="1.0" encoding="UTF-8"?>
<!--
  The reference channels of every listed device document, each id with
  "_ref", in channel order (ascending "order", ties in reading order).
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:base="http://www.vordal.org/zem/model/base"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external base commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channels" select="document(document(/list/entry/@name)/list/entry/@name)/*[@id][not(self::base:imageDefinition)]"/>
    <Result>
      <element key="id">
        <xsl:for-each select="$channels">
          <xsl:sort data-type="number" select="number(concat('0', string(@order)))"/>
          <value xsi:type="StringValue" value="{concat(@id, '_ref')}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
