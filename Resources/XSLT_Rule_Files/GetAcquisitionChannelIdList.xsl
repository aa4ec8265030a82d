<?xml version="1.0" encoding="UTF-8"?>
<!--
  The ids of the acquisition channels in channel order.
  Channel order: ascending "order" (a missing one reads 0), ties in document
  order.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external commonimage commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="acquisition"
        select="(//commonimage:acquisition)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id]"/>
    <Result>
      <element key="id">
        <xsl:for-each select="(//commonimage:acquisition)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id]">
          <xsl:sort data-type="number"
              select="number(concat('0', string((@order[number(.) != 0] | $acquisition[@id = current()/@id]/@order)[1])))"/>
          <value xsi:type="StringValue" value="{string(@id)}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
