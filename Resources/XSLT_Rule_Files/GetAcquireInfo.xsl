<?xml version="1.0" encoding="UTF-8"?>
<!--
  How the image was acquired: the acquisition texts of its first image
  information, each answered only when stored.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    exclude-result-prefixes="external commonimage">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="info" select="(//commonimage:imageInfo)[1]"/>
    <Result>
      <xsl:for-each select="$info/commonimage:acquireMethod[last()]">
        <element key="acquireMethod"><value xsi:type="StringValue" value="{string(.)}"/></element>
      </xsl:for-each>
      <xsl:for-each select="$info/commonimage:acquireDevice[last()]">
        <element key="acquireDevice"><value xsi:type="StringValue" value="{string(.)}"/></element>
      </xsl:for-each>
      <xsl:for-each select="$info/commonimage:totalAcquireMethod[last()]">
        <element key="totalAcquireMethod"><value xsi:type="StringValue" value="{string(.)}"/></element>
      </xsl:for-each>
      <xsl:for-each select="$info/commonimage:totalAcquireDevice[last()]">
        <element key="totalAcquireDevice"><value xsi:type="StringValue" value="{string(.)}"/></element>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
