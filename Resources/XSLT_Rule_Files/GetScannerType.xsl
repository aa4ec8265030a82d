<?xml version="1.0" encoding="UTF-8"?>
<!--
  The scanner type of the image: the first scanner type of the last
  configuration of the first acquisition that names one.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:lsmimage="http://www.vordal.org/zem/model/lsmimage"
    exclude-result-prefixes="external commonimage lsmimage">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="configuration"
        select="(//commonimage:acquisition)[1]/commonimage:configuration[lsmimage:scannerType][last()]"/>
    <Result>
      <xsl:for-each select="$configuration/lsmimage:scannerType[1]">
        <element key="type"><value xsi:type="StringValue" value="{string(.)}"/></element>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
